// crt.h: the C run time's low-level file handles and the game's own random generator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crt {

// _open flags and permission bits (values are ours; nothing stores them).
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_APPEND = 0x0008;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_BINARY = 0x8000;
constexpr int _O_TEXT = 0x4000;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

constexpr int SEEK_SET_ = 0;
constexpr int SEEK_CUR_ = 1;
constexpr int SEEK_END_ = 2;

// Paths may use '\' or '/'; each component is matched without case when no exact match exists.
// Handles are non-negative; -1 means failure, with the reason in GetLastError. An open for reading
// never waits and takes only a plain file: a folder, a pipe or a device fails with ERROR_OPEN_FAILED.
int _open(const char* path, int flags, int mode = 0);
int _read(int fd, void* buffer, unsigned count);   // bytes read, 0 at the end, -1 on error
int _write(int fd, const void* data, unsigned count);  // bytes written, -1 on error
long _lseek(int fd, long offset, int origin);     // new position, -1 on error
int _close(int fd);                               // 0, or -1 on error
int _unlink(const char* path);

// Buffered streams over those handles, in the run time's stdio shape. FILE_ is our own type, not the
// C library's. Modes "rb", "wb", "r", "w" ("r"/"w" are the same as the binary ones: there is no text
// translation); a "w" stream creates or truncates. A short read is seen in the count fread returns,
// and feof/ferror tell whether the end of the file or an error cut it short.
struct FILE_;
using FILE = FILE_;
constexpr int EOF_ = -1;
FILE* fopen(const char* path, const char* mode);  // null when the file cannot be opened or the mode is unknown
std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream);  // whole items read
std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* stream);
int fgetc(FILE* stream);  // the byte as unsigned char, or EOF_
int getc(FILE* stream);
int ungetc(int c, FILE* stream);  // one byte of push-back; EOF_ when c is EOF_ or the slot is taken
int fseek(FILE* stream, long offset, int origin);  // 0 or -1; clears the end flag and the push-back
long ftell(FILE* stream);
int feof(FILE* stream);
int ferror(FILE* stream);
void clearerr(FILE* stream);
int fflush(FILE* stream);
int fclose(FILE* stream);  // 0, or EOF_ when a flush or the close failed; the stream is gone either way

// The game's 15-bit generator: next = next * 1103515245 + 12345, result (next / 65536) % 32768.
constexpr int RAND_MAX_ = 32767;
int rand();
void srand(unsigned seed);

// Seconds since 1970. The headless backend counts them on its virtual clock from a fixed start, so
// that runs (and what they stamp or seed with the time) repeat exactly.
using time_t = std::int64_t;
constexpr time_t kHeadlessEpoch = 1767225600;  // 2026-01-01 00:00:00 UTC
time_t time(time_t* out);

}  // namespace crt

namespace platform {
// The host path for a game path: '\' becomes '/', and each component that does not exist as
// written is matched case-insensitively against the folder's entries. A path that matches
// nothing comes back with its separators mapped and the rest as written.
std::size_t MapPath(const char* gamePath, char* out, std::size_t size);
}  // namespace platform
