/*
 * Runs a child program with its output going to temporary files, and reports how it ended.
 * running(), wait_for_exit() and the destructor learn of the end through reap(), which stores it
 * in ended_ and status_. The const queries about the status read just these two fields, so they
 * know of an exit only after one of those calls has seen it. The destructor kills a child that
 * still runs and removes both files.
 */
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace ostrel::test
{

namespace
{

std::string temp_file(const char *tag)
{
    const char *dir = std::getenv("TMPDIR");
    std::string path = std::string(dir != nullptr ? dir : "/tmp") +
                       "/ostrel-test-" + tag + "-XXXXXX";
    // mkstemp() fills in the X's in place and creates the file. The file has to exist already,
    // because the child opens it without O_CREAT.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp: " + std::string(strerror(errno)));
    }
    close(fd);
    return path;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> child_environment(const EnvChanges &changes)
{
    // The inherited variables go in first, then the changes, with one entry for each name. The
    // first '=' splits an entry, so "A=b=c" gives A the value "b=c".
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
            vars.erase(name);
        }
    }
    std::vector<std::string> env;
    env.reserve(vars.size());
    for (const auto &[name, value] : vars) {
        env.push_back(name + "=" + value);
    }
    return env;
}

// The result points into the strings, so they must outlive it and stay unchanged. The closing null
// marks the end of the list for the spawn call.
std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> p;
    p.reserve(strings.size() + 1);
    for (std::string &s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

} // namespace

Process::Process(const std::vector<std::string> &argv, const EnvChanges &env,
                 std::optional<int> passfd)
    : outpath_(temp_file("out")), errpath_(temp_file("err"))
{
    // posix_spawnp() takes pointers to non-const char, hence a copy of argv that lives until the
    // call is over.
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = child_environment(env);
    std::vector<char *> argp = pointers(args);
    std::vector<char *> envp = pointers(envs);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its standard input gets end of file at once and cannot hang on a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outpath_.c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errpath_.c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    if (passfd) {
        // The child finds the passed descriptor as number 3, whatever its number is here.
        posix_spawn_file_actions_adddup2(&actions, *passfd, 3);
    }
    const int rc = posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(),
                                envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp() returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        throw std::runtime_error("cannot start " + argv.at(0) + ": " +
                                 strerror(rc));
    }
}

Process::~Process()
{
    if (!reap(false)) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends and leaves no zombie behind.
        reap(true);
    }
    unlink(outpath_.c_str());
    unlink(errpath_.c_str());
}

bool Process::reap(bool block)
{
    // A process can be waited for only once; after that its pid may belong to another process.
    if (ended_) {
        return true;
    }
    int status = 0;
    pid_t r = 0;
    do {
        // With WNOHANG the result is 0 while the child runs, which leaves ended_ false. A call
        // interrupted by a signal is repeated.
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        ended_ = true;
        status_ = status;
    }
    return ended_;
}

bool Process::running()
{
    return !reap(false);
}

bool Process::wait_for_exit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so even a timeout of zero notices one that has
    // already ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Process::signal(int sig)
{
    // After the child is reaped, its pid could name a stranger.
    if (!ended_) {
        ::kill(pid_, sig);
    }
}

bool Process::exited_normally() const
{
    return ended_ && WIFEXITED(status_);
}

int Process::exit_code() const
{
    // -1 lies outside the exit codes 0 to 255 and covers both a child killed by a signal and one
    // not yet seen to end.
    return exited_normally() ? WEXITSTATUS(status_) : -1;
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
    // The file is read anew on each call, so a running child's output so far can be had too.
    return read_file(outpath_);
}

std::string Process::err() const
{
    return read_file(errpath_);
}

} // namespace ostrel::test
