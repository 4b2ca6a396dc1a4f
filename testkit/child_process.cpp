/*
 * Starts a program in a given folder with its standard output and error written to two files,
 * waits for it to end, and returns its exit code, or -1 when it could not be started or its end
 * could not be read. On Windows each argument is quoted into one command line, and the two files
 * are opened as inheritable handles that reach the child through STARTUPINFO. The parent closes
 * its own copies of those handles once CreateProcess has returned. Elsewhere the child opens the
 * files itself between fork and execv and puts them in place of descriptors 1 and 2.
 */
#include "testkit/child_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testkit {

#ifdef _WIN32
namespace {

// One argument as the C runtime of the started program reads it back:
// quoted, with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
    // Backslashes are counted rather than copied, because how many are written depends on what
    // follows them. Example: the argument a\"b has one backslash before a quote, which becomes
    // three backslashes and the quote, giving "a\\\"b".
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, 2n+1 backslashes are written: n pairs that each read back as one
        // backslash, and one more that escapes the quote. Before any other character the n
        // backslashes are written unchanged.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The file a child writes into. The last child's handles may still be on
// their way to being closed when the next one starts: a second is given.
HANDLE InheritableFile(const std::filesystem::path& path) {
    // The handle is made inheritable so that CreateProcessW, called with bInheritHandles TRUE,
    // hands it to the child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    for (int attempt = 0;; ++attempt) {
        const HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a sharing violation is retried, at most 51 opens about 20 ms apart. Success or any
        // other error returns at once, and so does the last attempt, which may return
        // INVALID_HANDLE_VALUE.
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            attempt == 50) {
            return file;
        }
        ::Sleep(20);
    }
}

}  // namespace

int RunToFiles(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err) {
    // The std::string's bytes are read as UTF-8 through u8string, so wstring() gives the UTF-16
    // form that the wide API expects.
    const std::filesystem::path programPath(std::u8string(program.begin(), program.end()));
    // The program's own path is the command line's first word, which the child reads back as
    // argv[0].
    std::wstring commandLine = Quoted(programPath.wstring());
    for (const std::string& argument : arguments) {
        const std::filesystem::path wide(std::u8string(argument.begin(), argument.end()));
        commandLine += L" " + Quoted(wide.wstring());
    }
    const HANDLE outFile = InheritableFile(out);
    const HANDLE errFile = InheritableFile(err);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    // The && operator stops at a file that failed to open, so no process is started without both
    // of its output files.
    const bool started = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE &&
                         ::CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, folder.c_str(), &startup, &process);
    // The parent's copies are closed whether or not the start worked. A started child keeps its
    // own inherited handles, so its output still reaches the files.
    for (HANDLE file : {outFile, errFile}) {
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
        }
    }
    if (!started) {
        return -1;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process.hProcess, &code) != 0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // A failing GetExitCodeProcess gives -1, the same value as a failed start.
    return ended ? static_cast<int>(code) : -1;
}

#else

int RunToFiles(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err) {
    // Everything the child needs is made before the fork: a child of a
    // threaded parent must not allocate.
    std::vector<const char*> argv{program.c_str()};
    // argv holds pointers into the caller's strings, which stay alive until execv has copied them.
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    const std::string outName = out.string(), errName = err.string(), where = folder.string();
    const pid_t child = ::fork();
    if (child == 0) {
        // O_TRUNC makes each run replace what an earlier run wrote, and a new file is made with
        // mode 0644.
        const int outFd = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit ends the child without running the parent's atexit handlers or flushing its stdio
        // buffers. The parent then sees 127, not -1.
        if (outFd < 0 || errFd < 0 || ::chdir(where.c_str()) != 0) {
            ::_exit(127);
        }
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    // -1 when fork failed (child is negative), when waitpid failed, or when the child did not exit
    // on its own, for example because a signal ended it.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return -1;
}

#endif

}  // namespace testkit
