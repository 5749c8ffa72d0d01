#ifndef XDRIVE_PROCESS_H
#define XDRIVE_PROCESS_H

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xdrive
{

// A file of its own in the temporary folder, removed with this object.
class TempFile
{
  public:
    explicit TempFile(const std::string &tag);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    const std::string &path() const
    {
        return path_;
    }
    std::string read() const;

  private:
    std::string path_;
};

// The temporary folder: TMPDIR, or /tmp.
std::string temp_folder();

// A new folder of its own in the temporary folder, named after tag; the
// caller removes it.
std::string make_temp_dir(const std::string &tag);

// A new folder of its own in the temporary folder, removed with this object
// with all it holds.
class TempDir
{
  public:
    explicit TempDir(const std::string &tag) : path_(make_temp_dir(tag)) {}
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const
    {
        return path_;
    }

  private:
    std::string path_;
};

// Environment changes for a child: a value sets the variable, nullopt
// removes it; everything else is inherited.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct ProcessOptions {
    // Made the child's descriptor 3.
    std::optional<int> passfd;
    // Standard input and output on a pseudo-terminal, as from a terminal
    // emulator; what the child writes there is kept (terminal_output()).
    bool terminal = false;
    // With a terminal: in a session of its own, whose controlling terminal
    // it is, so that Ctrl+C typed there interrupts the child as in a shell.
    bool controlling_terminal = false;
};

// A child process whose standard output and error go to files of its own.
// The destructor kills and reaps it if it is still there, so a failed
// assertion never leaves it behind.
class Process
{
  public:
    Process(const std::vector<std::string> &argv, const EnvChanges &env,
            const ProcessOptions &options = {});
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    pid_t pid() const
    {
        return pid_;
    }
    bool running();
    // Waits until the child has ended or the timeout has run out; true when
    // it has ended.
    bool wait_for_exit(std::chrono::milliseconds timeout);
    void signal(int sig);
    // Stopped by a signal (SIGSTOP, SIGTSTP), as ps shows it: T.
    bool stopped() const;
    // Its first thread blocked in the kernel, waiting for something (ps: S
    // or D), rather than running.
    bool main_thread_sleeping() const;

    // Valid once the child has ended.
    bool exited_normally() const;
    int exit_code() const;
    // The signal that ended the child, 0 when it exited.
    int killed_by() const;
    std::string describe_status() const;

    std::string out() const;
    std::string err() const;
    // With a terminal: all the child wrote to it, once it has ended.
    std::string terminal_output();
    // With a terminal: what a person types there, control characters (such
    // as Ctrl+C, "\x03", which interrupts a child whose controlling
    // terminal it is) included.
    void type(const std::string &text);

  private:
    bool reap(bool block);

    pid_t pid_ = -1;
    bool ended_ = false;
    std::atomic<bool> reaped_{false}; // ended_, for the terminal's reader
    int status_ = 0;
    TempFile out_{"out"};
    TempFile err_{"err"};
    int terminal_ = -1;
    std::string terminal_text_;
    std::thread terminal_reader_;
};

} // namespace xdrive

#endif
