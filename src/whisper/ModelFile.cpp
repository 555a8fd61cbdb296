/*
 * Opens a model file, maps it into memory and walks it once from front to back, filling in the
 * hyper-parameters, mel filters, token strings and tensor table. The constructor owns that
 * sequence and calls parse(), which reads through a Cursor whose position only moves forward.
 * Damaged content ends in fail(), which throws, so a constructed object has been parsed to its
 * last byte. Mel filters and names are copied out, while token strings and tensor data point into
 * the mapping and die with the ModelFile.
 */
#include "whisper/ModelFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/SpeechRecognizer.h"

namespace dovren::whisper {

namespace {

constexpr std::uint32_t kMagic = 0x67676d6c;         // "ggml", little-endian
constexpr std::uint32_t kSwappedMagic = 0x6c6d6767;  // the same written big-endian
constexpr int kMaxNameLength = 512;
constexpr int kMaxTokenLength = 4096;
// The largest published model's biggest tensor has about 2^26 elements.
constexpr std::int64_t kMostTensorElements = std::int64_t(1) << 34;

// Bounds-checked reading from the mapped bytes.
class Cursor {
  public:
    Cursor(const ModelFile& file, const std::uint8_t* data, std::size_t size)
        : file_(file), data_(data), size_(size) {}

    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return size_ - offset_; }

    // Every read passes through here, so this one check keeps the whole parse inside the mapping.
    // Comparing n with what remains, rather than offset_ + n with size_, cannot wrap around for a
    // huge n, and offset_ never passes size_.
    const std::uint8_t* take(std::size_t n, const char* what) {
        if (n > remaining()) {
            file_.fail(std::string("the file is truncated (it ends inside ") + what + ")");
        }
        const std::uint8_t* p = data_ + offset_;
        offset_ += n;
        return p;
    }

    std::int32_t int32(const char* what) {
        std::int32_t value;
        // Copied bytewise because fields follow strings of arbitrary length and may sit at any
        // address.
        std::memcpy(&value, take(4, what), 4);
        return value;
    }

    // An int32 that must lie in [low, high].
    int bounded(const char* what, std::int64_t low, std::int64_t high) {
        const std::int32_t value = int32(what);
        if (value < low || value > high) {
            file_.fail(std::string("the ") + what + " " + std::to_string(value) +
                       " is out of range");
        }
        return value;
    }

  private:
    const ModelFile& file_;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace

ModelFile::ModelFile(const std::filesystem::path& path) : path_(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message may itself change errno.
        const int error = errno;
        throw platform::SpeechRecognizerError("Cannot open the speech model \"" + path.string() +
                                              "\": " + std::strerror(error));
    }
    struct stat info {};
    // Opening a directory read-only succeeds, so the file kind has to be checked separately.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw platform::SpeechRecognizerError("The speech model \"" + path.string() +
                                              "\" is not a regular file");
    }
    size_ = std::size_t(info.st_size);
    // mmap rejects a length of zero, so an empty file gets its own message here.
    if (size_ == 0) {
        ::close(fd);
        fail("the file is empty");
    }
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    // Kept before close(), which may overwrite errno. The mapping stays valid once the descriptor
    // is closed.
    const int error = errno;
    ::close(fd);
    if (mapped == MAP_FAILED) {
        throw platform::SpeechRecognizerError("Cannot map the speech model \"" + path.string() +
                                              "\": " + std::strerror(error));
    }
    base_ = static_cast<const std::uint8_t*>(mapped);
    // The destructor does not run when a constructor throws, so a failed parse has to unmap here
    // before passing the error on.
    try {
        parse();
    } catch (...) {
        ::munmap(const_cast<std::uint8_t*>(base_), size_);
        throw;
    }
}

ModelFile::~ModelFile() {
    ::munmap(const_cast<std::uint8_t*>(base_), size_);
}

void ModelFile::fail(const std::string& what) const {
    throw platform::DamagedModelFileError("The speech model \"" + path_.filename().string() +
                                          "\" cannot be used: " + what + ".");
}

// The table is not changed after parsing, so the returned reference holds as long as the
// ModelFile.
const TensorView& ModelFile::tensor(const std::string& name) const {
    const auto found = tensors_.find(name);
    if (found == tensors_.end()) {
        fail("the tensor " + name + " is missing");
    }
    return found->second;
}

void ModelFile::touchAll() const {
    const long page = ::sysconf(_SC_PAGESIZE);
    // The volatile sink keeps the compiler from dropping reads whose result is unused. One byte
    // per page is enough to bring that page in.
    volatile std::uint8_t sink = 0;
    for (std::size_t offset = 0; offset < size_; offset += std::size_t(page)) {
        sink = sink + base_[offset];
    }
}

void ModelFile::parse() {
    Cursor in(*this, base_, size_);
    const auto magic = std::uint32_t(in.int32("the header"));
    if (magic == kSwappedMagic) {
        fail("the file is written for big-endian machines");
    }
    if (magic != kMagic) {
        fail("it is not a Whisper model file in the ggml format");
    }

    // The fields are read in file order, so these lines cannot be rearranged. The upper bounds
    // also keep later products small: the mel filters have at most 2^10 * 2^14 = 2^24 weights, far
    // from overflowing the byte count.
    auto& h = hparams_;
    h.nVocab = in.bounded("vocabulary size", 1, 1 << 20);
    h.nAudioCtx = in.bounded("audio context", 1, 1 << 16);
    h.nAudioState = in.bounded("audio width", 1, 1 << 14);
    h.nAudioHead = in.bounded("audio head count", 1, 1 << 10);
    h.nAudioLayer = in.bounded("audio layer count", 1, 1 << 10);
    h.nTextCtx = in.bounded("text context", 1, 1 << 16);
    h.nTextState = in.bounded("text width", 1, 1 << 14);
    h.nTextHead = in.bounded("text head count", 1, 1 << 10);
    h.nTextLayer = in.bounded("text layer count", 1, 1 << 10);
    h.nMels = in.bounded("mel bin count", 1, 1 << 10);
    h.fileType = in.int32("the header");
    if (h.nAudioState % h.nAudioHead != 0 || h.nTextState % h.nTextHead != 0) {
        fail("the width is not a multiple of the head count");
    }

    melBins_ = in.bounded("mel filter count", 1, 1 << 10);
    melFrequencies_ = in.bounded("mel filter length", 1, 1 << 14);
    if (melBins_ != h.nMels) {
        fail("the mel filters have " + std::to_string(melBins_) + " bins but the model " +
             std::to_string(h.nMels));
    }
    const std::size_t filterCount = std::size_t(melBins_) * std::size_t(melFrequencies_);
    // Taken before the vector is resized, so a truncated file fails without allocating for it.
    const std::uint8_t* filters = in.take(filterCount * 4, "the mel filters");
    melFilters_.resize(filterCount);
    std::memcpy(melFilters_.data(), filters, filterCount * 4);

    // The file may list fewer tokens than the vocabulary size, but not more. A token of length
    // zero is accepted and becomes an empty view.
    const int tokenCount = in.bounded("token count", 0, h.nVocab);
    tokens_.reserve(std::size_t(tokenCount));
    for (int i = 0; i < tokenCount; ++i) {
        const int length = in.bounded("token length", 0, kMaxTokenLength);
        const std::uint8_t* bytes = in.take(std::size_t(length), "the vocabulary");
        tokens_.emplace_back(reinterpret_cast<const char*>(bytes), std::size_t(length));
    }

    // No tensor count is read: tensors follow until the bytes run out exactly, and a partial
    // header at the end is reported as truncation.
    while (in.remaining() > 0) {
        TensorView t;
        t.nDims = in.bounded("tensor dimension count", 1, 4);
        const int nameLength = in.bounded("tensor name length", 1, kMaxNameLength);
        // Only judged once the name has been read, so that the error can name the tensor.
        const std::int32_t typeCode = in.int32("a tensor header");
        std::int64_t total = 1;
        for (int d = 0; d < t.nDims; ++d) {
            t.ne[std::size_t(d)] = in.bounded("tensor dimension", 1, 1 << 30);
            // Checked before it is formed: four dimensions of up to 2^30 overflow 64 bits.
            if (total > kMostTensorElements / t.ne[std::size_t(d)]) {
                // For two dimensions of 2^30, the first passes (1 against 2^34 / 2^30 = 16) and
                // makes total 2^30, then the second fails because 2^30 exceeds 16.
                fail("a tensor is larger than any Whisper model holds");
            }
            total *= t.ne[std::size_t(d)];
        }
        const std::uint8_t* name = in.take(std::size_t(nameLength), "a tensor name");
        t.name.assign(reinterpret_cast<const char*>(name), std::size_t(nameLength));
        const auto type = tensorTypeFromCode(typeCode);
        if (!type) {
            fail("the tensor " + t.name + " has the unknown element type " +
                 std::to_string(typeCode));
        }
        t.type = *type;
        // rowBytes() divides by the block size and drops the remainder. A q8_0 row of 40 elements
        // would count as one block of 34 bytes, and the next tensor header would be read from the
        // wrong place.
        if (t.ne[0] % std::int64_t(blockElements(t.type)) != 0) {
            fail("the rows of " + t.name + " are not whole quantization blocks");
        }
        t.bytes = rowBytes(t.type, std::size_t(t.ne[0])) * std::size_t(t.rows());
        t.data = in.take(t.bytes, ("the data of " + t.name).c_str());
        // emplace() leaves an existing entry alone and returns false, which exposes a repeated
        // name.
        if (!tensors_.emplace(t.name, t).second) {
            fail("the tensor " + t.name + " appears twice");
        }
    }
}

}  // namespace dovren::whisper
