// Lets a library whose code is all in headers still build as a static library.
