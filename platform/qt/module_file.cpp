#include "platform/qt/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

// The program's own ELF header, which the linker places at the start of the program's image: the
// class, byte order and machine a module must share with it.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace qt_window {

namespace {

// A note segment larger than this is no segment of ours: the module's notes are a few dozen bytes.
constexpr uint64_t kLargestNoteSegment = 64 * 1024;
// The longest build text read from a note.
constexpr size_t kLongestBuild = 64;

class ReadOnlyFile {
 public:
  // Non-blocking, so that a FIFO put in the module's place cannot hold the program in open.
  explicit ReadOnlyFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  std::optional<uint64_t> regularFileSize() const {
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
  }
  // Exactly `size` bytes at `offset`, or false.
  bool readAt(uint64_t offset, void* data, size_t size) const {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t got = pread(fd_, bytes, size, static_cast<off_t>(offset));
      if (got <= 0) return false;
      bytes += got;
      offset += static_cast<uint64_t>(got);
      size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
};

// The end of `count` entries of `size` bytes from `offset`, saturating instead of wrapping.
uint64_t EndOf(uint64_t offset, uint64_t count, uint64_t size) {
  if (size != 0 && count > (UINT64_MAX - offset) / size) return UINT64_MAX;
  return offset + count * size;
}

std::string HeaderProblem(const ElfW(Ehdr) & header) {
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "is not an ELF file";
  // e_ident, e_type and e_machine lie at the same offsets in both classes.
  const ElfW(Ehdr)& own = __ehdr_start;
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] || header.e_ident[EI_DATA] != own.e_ident[EI_DATA] ||
      header.e_machine != own.e_machine) {
    return "is built for another kind of machine";
  }
  if (header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
    return "is not a shared module";
  if (header.e_shoff != 0 && header.e_shentsize != sizeof(ElfW(Shdr))) return "is not a shared module";
  return {};
}

// The length the file must have: the end of its headers, of every loadable segment's bytes and of
// its section-header table. A whole module is longer (sections that are not loaded follow the
// segments), so only a shorter file is wrong.
uint64_t NeededLength(const ElfW(Ehdr) & header, const std::vector<ElfW(Phdr)>& segments) {
  uint64_t needed = EndOf(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)));
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type == PT_LOAD) needed = std::max(needed, EndOf(segment.p_offset, 1, segment.p_filesz));
  }
  if (header.e_shoff != 0) needed = std::max(needed, EndOf(header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr))));
  return needed;
}

uint32_t Word(const std::vector<char>& bytes, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, bytes.data() + offset, sizeof word);
  return word;
}

// The build text of our note among the notes of one segment, entries padded to `alignment`.
std::optional<std::string> BuildInNotes(const std::vector<char>& notes, uint64_t alignment) {
  const auto padded = [alignment](uint64_t size) { return (size + alignment - 1) / alignment * alignment; };
  const std::string_view owner(kBuildNoteOwner, sizeof kBuildNoteOwner);
  size_t offset = 0;
  while (notes.size() - offset >= 3 * sizeof(uint32_t)) {
    const uint64_t nameSize = Word(notes, offset);
    const uint64_t descSize = Word(notes, offset + 4);
    const uint32_t type = Word(notes, offset + 8);
    const uint64_t name = offset + 12;
    const uint64_t desc = name + padded(nameSize);
    if (desc > notes.size() || padded(descSize) > notes.size() - desc) return std::nullopt;
    // Both sizes now lie within `notes`, so they fit a size_t on a 32-bit system too.
    if (type == kBuildNoteType && std::string_view(notes.data() + name, static_cast<size_t>(nameSize)) == owner) {
      const std::string_view text(notes.data() + desc,
                                  static_cast<size_t>(std::min<uint64_t>(descSize, kLongestBuild)));
      return std::string(text.substr(0, text.find('\0')));
    }
    offset = static_cast<size_t>(desc + padded(descSize));
  }
  return std::nullopt;
}

std::optional<std::string> BuildNote(const ReadOnlyFile& file, const std::vector<ElfW(Phdr)>& segments) {
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_NOTE || segment.p_filesz > kLargestNoteSegment) continue;
    std::vector<char> notes(segment.p_filesz);
    if (!file.readAt(segment.p_offset, notes.data(), notes.size())) continue;
    if (auto build = BuildInNotes(notes, segment.p_align == 8 ? 8 : 4)) return build;
  }
  return std::nullopt;
}

}  // namespace

std::string ModuleFileProblem(const std::string& path, const std::string& build) {
  const ReadOnlyFile file(path);
  if (!file.isOpen()) return std::string("cannot be read: ") + std::strerror(errno);
  const std::optional<uint64_t> size = file.regularFileSize();
  if (!size) return "is not a regular file";
  ElfW(Ehdr) header{};
  if (*size < sizeof header || !file.readAt(0, &header, sizeof header)) return "is not an ELF file";
  if (std::string problem = HeaderProblem(header); !problem.empty()) return problem;
  if (EndOf(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr))) > *size) return "is cut short";
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.readAt(header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)))) return "is cut short";
  if (const uint64_t needed = NeededLength(header, segments); needed > *size) {
    return "is cut short: " + std::to_string(*size) + " bytes of the " + std::to_string(needed) + " it needs";
  }
  const std::optional<std::string> found = BuildNote(file, segments);
  if (found == build) return {};
  return "belongs to " + (found ? "version " + *found + " of the program" : "another version of the program") +
         " (this is " + build + ")";
}

}  // namespace qt_window
