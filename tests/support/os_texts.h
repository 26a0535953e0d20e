#pragma once
// The operating system's own reasons, as the platform's error messages show them after
// "<path>: ". Each OS has its file (os_texts_posix.cc, os_texts_win32.cc); the tests
// pin the exact text through these names.
namespace os_text {

extern const char* const kNoFile;     // a missing file in an existing folder
extern const char* const kNoPath;     // a name under a missing folder
extern const char* const kNotFolder;  // a name under a file taken for a folder
extern const char* const kDenied;     // a read-only file opened for writing
extern const char* const kIsFolder;   // a folder opened as a file
extern const char* const kIo;         // an input/output error (the injected faults)
extern const char* const kInvalid;    // a negative position
extern const char* const kNoSpace;    // a full disk

}  // namespace os_text
