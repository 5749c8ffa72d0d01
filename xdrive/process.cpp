/*
 * Starts a child program with a changed environment and redirected descriptors, then lets the
 * caller wait for it, signal it, type to it and read what it printed. Standard error goes to a
 * temporary file; standard output goes to another, or to a pseudo-terminal that a reader thread
 * drains into a string. The child's end is learnt only in reap(), through running(),
 * wait_for_exit() or the destructor, and the const status queries report what it last found.
 * Terminal output can be had only after one of those calls has seen the end.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace xdrive
{

namespace
{

std::runtime_error system_error(const std::string &what, int error)
{
    return std::runtime_error(what + ": " + std::strerror(error));
}

std::vector<std::string> child_environment(const EnvChanges &changes)
{
    // Keyed by name, so that a change replaces the inherited entry instead of adding a second one.
    // Names end at the first '=': "A=b=c" gives A the value "b=c".
    std::map<std::string, std::string> vars;
    for (char **e = environ; *e != nullptr; e++) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) {
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto &[name, value] : changes) {
        if (value) {
            vars[name] = *value;
        } else {
            // A change without a value removes the variable; an empty value would keep it, as
            // "NAME=".
            vars.erase(name);
        }
    }
    std::vector<std::string> env;
    env.reserve(vars.size());
    for (const auto &[name, value] : vars) {
        env.push_back(name);
        env.back() += '=';
        env.back() += value;
    }
    return env;
}

// The argv or envp form of the strings, ended by a null pointer. The pointers lead into the
// strings themselves, which must stay alive and unchanged while the result is in use.
std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> p(strings.size() + 1, nullptr);
    std::transform(strings.begin(), strings.end(), p.begin(),
                   [](std::string &s) { return s.data(); });
    return p;
}

// The controlling side of a new pseudo-terminal, and the path of the side
// the child gets.
std::pair<int, std::string> open_terminal()
{
    // O_NOCTTY keeps the terminal from becoming our own controlling one, and O_CLOEXEC keeps this
    // side from passing to programs we start.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        throw system_error("posix_openpt", errno);
    }
    char name[64];
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        close(master);
        throw system_error("pseudo-terminal", error);
    }
    return {master, name};
}

// A name in the temporary folder for mkstemp or mkdtemp to make unique.
std::string temp_pattern(const std::string &tag)
{
    // With the tag "out" and no TMPDIR: /tmp/xdrive-out-XXXXXX. The six X's must come last.
    return temp_folder() + "/xdrive-" + tag + "-XXXXXX";
}

} // namespace

std::string temp_folder()
{
    const char *dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

std::string make_temp_dir(const std::string &tag)
{
    std::string dir = temp_pattern(tag);
    if (mkdtemp(dir.data()) == nullptr) {
        throw system_error("mkdtemp", errno);
    }
    return dir;
}

TempFile::TempFile(const std::string &tag) : path_(temp_pattern(tag))
{
    // mkstemp writes the final name into path_ and creates the file. Only the name is needed from
    // here on, so the descriptor is closed at once.
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
        throw system_error("mkstemp", errno);
    }
    close(fd);
}

TempFile::~TempFile()
{
    unlink(path_.c_str());
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure there instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFile::read() const
{
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Process::Process(const std::vector<std::string> &argv, const EnvChanges &env,
                 const ProcessOptions &options)
{
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = child_environment(env);
    std::vector<char *> argp = pointers(args);
    std::vector<char *> envp = pointers(envs);

    std::string terminal_path = "/dev/null";
    if (options.terminal) {
        std::tie(terminal_, terminal_path) = open_terminal();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened by the leader of a new session, the terminal becomes the
    // session's controlling one.
    const bool controlling = options.terminal && options.controlling_terminal;
    posix_spawn_file_actions_addopen(&actions, 0, terminal_path.c_str(),
                                     controlling ? O_RDWR : O_RDWR | O_NOCTTY,
                                     0);
    if (options.terminal) {
        // The actions run in the order they were added, so descriptor 0 is already the terminal
        // when it is copied to 1.
        posix_spawn_file_actions_adddup2(&actions, 0, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, out_.path().c_str(),
                                         O_WRONLY | O_TRUNC, 0);
    }
    // Kept apart from standard output even when there is a terminal. No O_CREAT is needed, as the
    // temporary file already exists.
    posix_spawn_file_actions_addopen(&actions, 2, err_.path().c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    if (options.passfd) {
        posix_spawn_file_actions_adddup2(&actions, *options.passfd, 3);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (controlling) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    const int rc = posix_spawnp(&pid_, argp[0], &actions, &attributes,
                                argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number, so rc is reported and not errno.
    if (rc != 0) {
        // The destructor does not run when the constructor throws, so the terminal is closed here.
        if (terminal_ >= 0) {
            close(terminal_);
        }
        throw system_error("cannot start " + argv.at(0), rc);
    }
    if (terminal_ >= 0) {
        // Read all along, so that a child writing much never blocks; the
        // read fails once the last holder of the other side has closed it.
        // Processes the child started may hold it on (Wine's services do),
        // so once the child has ended, a quiet terminal is taken as its end.
        terminal_reader_ = std::thread([this] {
            char buf[4096];
            for (;;) {
                // Taken before the poll, so that the quiet 50 ms are known to follow the child's
                // end. Taken afterwards, it could be true for a child that wrote and ended just
                // after the poll gave up, and that last output would be lost.
                const bool child_ended = reaped_;
                pollfd p{terminal_, POLLIN, 0};
                const int ready = poll(&p, 1, 50);
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                if (ready == 0) {
                    if (child_ended) {
                        return;
                    }
                    continue;
                }
                const ssize_t n = ::read(terminal_, buf, sizeof buf);
                if (n > 0) {
                    // No lock is held: others read the text only after joining this thread.
                    terminal_text_.append(buf, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    return;
                }
            }
        });
    }
}

Process::~Process()
{
    if (!reap(false)) {
        ::kill(pid_, SIGKILL);
        // Blocks until the killed child is collected, which also sets reaped_ and so lets the
        // reader finish.
        reap(true);
    }
    // Joined before the terminal is closed, since the reader still polls that descriptor.
    if (terminal_reader_.joinable()) {
        terminal_reader_.join();
    }
    if (terminal_ >= 0) {
        close(terminal_);
    }
}

bool Process::reap(bool block)
{
    // Once collected, the pid may belong to another process, so it is never waited for again.
    if (ended_) {
        return true;
    }
    int status = 0;
    pid_t r = 0;
    do {
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        ended_ = true;
        status_ = status;
        // The flag the reader thread watches.
        reaped_ = true;
    }
    return ended_;
}

bool Process::running()
{
    return !reap(false);
}

bool Process::wait_for_exit(std::chrono::milliseconds timeout)
{
    // The child is checked before the clock, so a timeout of zero still notices one that has
    // ended.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Process::signal(int sig)
{
    // Until reap() collects the child its pid cannot be reused, so the signal cannot reach a
    // stranger.
    if (!ended_) {
        ::kill(pid_, sig);
    }
}

namespace
{

// The state letter of /proc/PID/stat or /proc/PID/task/TID/stat; '?' when
// it cannot be read.
char proc_state(const std::string &stat_path)
{
    std::ifstream in(stat_path);
    std::string stat;
    std::getline(in, stat);
    // The name in parentheses may hold spaces; the state follows the last
    // closing parenthesis.
    const auto close = stat.rfind(')');
    // In "12 (a) b) S 1" the last parenthesis is at 8 and the state at 10.
    return close != std::string::npos && close + 2 < stat.size()
               ? stat[close + 2]
               : '?';
}

} // namespace

bool Process::stopped() const
{
    // A child that has ended but is not yet collected shows 'Z', and so does not count as stopped.
    return !ended_ &&
           proc_state("/proc/" + std::to_string(pid_) + "/stat") == 'T';
}

bool Process::main_thread_sleeping() const
{
    // The main thread's id equals the process id; what other threads do is not looked at.
    const std::string id = std::to_string(pid_);
    const char state = proc_state("/proc/" + id + "/task/" + id + "/stat");
    return !ended_ && (state == 'S' || state == 'D');
}

bool Process::exited_normally() const
{
    return ended_ && WIFEXITED(status_);
}

int Process::exit_code() const
{
    // -1 lies outside the exit codes 0 to 255, so it cannot be mistaken for one.
    return exited_normally() ? WEXITSTATUS(status_) : -1;
}

int Process::killed_by() const
{
    return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

std::string Process::describe_status() const
{
    if (!ended_) {
        return "still running";
    }
    if (WIFEXITED(status_)) {
        return "exit status " + std::to_string(WEXITSTATUS(status_));
    }
    if (WIFSIGNALED(status_)) {
        return "killed by signal " + std::to_string(WTERMSIG(status_)) + " (" +
               strsignal(WTERMSIG(status_)) + ")";
    }
    return "wait status " + std::to_string(status_);
}

std::string Process::out() const
{
    return out_.read();
}

std::string Process::err() const
{
    return err_.read();
}

std::string Process::terminal_output()
{
    if (terminal_reader_.joinable()) {
        // Joining earlier could block for as long as the child runs.
        if (!ended_) {
            throw std::logic_error("terminal output asked before the end");
        }
        terminal_reader_.join();
    }
    return terminal_text_;
}

void Process::type(const std::string &text)
{
    if (terminal_ < 0) {
        throw std::logic_error("typing into a child without a terminal");
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::write(terminal_, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) {
            throw system_error("typing into the terminal", errno);
        }
        // A write may take only part: of 10 bytes, 4 taken leave 6 for the next round. An
        // interrupted write adds nothing and is tried again.
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

} // namespace xdrive
