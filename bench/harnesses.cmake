# The harness programs run text through the application's own path: recognised lines in, the text
# the application would insert out (cleanup_text); spoken commands in, the parsed command type and
# argument out (parse_command). Tests run them too, so they are built whether or not the
# benchmarks are, beside the benchmarks in bench/.
add_executable(cleanup_text ${CMAKE_CURRENT_LIST_DIR}/cleanup_text.cpp)
target_link_libraries(cleanup_text PRIVATE dovren_composition)

add_executable(parse_command ${CMAKE_CURRENT_LIST_DIR}/parse_command.cpp)
target_link_libraries(parse_command PRIVATE dovren_commands)

set_target_properties(cleanup_text parse_command PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                           ${CMAKE_BINARY_DIR}/bench)

# Learns the sentence-end model's weights from e-mail text and writes them out as source
# (src/pipeline/SentenceEndWeights.cpp); see the program for how to run it.
add_executable(train_sentence_ends ${CMAKE_CURRENT_LIST_DIR}/train_sentence_ends.cpp)
target_link_libraries(train_sentence_ends PRIVATE dovren_pipeline)
set_target_properties(train_sentence_ends PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                     ${CMAKE_BINARY_DIR}/bench)
