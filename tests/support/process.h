#ifndef OSTREL_TEST_PROCESS_H
#define OSTREL_TEST_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::test
{

// Environment changes for a child: a value sets the variable, nullopt
// removes it; everything else is inherited.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// A child process whose standard output and error go to files of its own.
// The destructor kills and reaps it if it is still there, so a failed
// assertion never leaves it behind.
class Process
{
  public:
    // passfd, when given, is made the child's descriptor 3.
    Process(const std::vector<std::string> &argv, const EnvChanges &env,
            std::optional<int> passfd = std::nullopt);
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

    // Valid once the child has ended.
    bool exited_normally() const;
    int exit_code() const;
    std::string describe_status() const;

    std::string out() const;
    std::string err() const;

  private:
    bool reap(bool block);

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string outpath_;
    std::string errpath_;
};

} // namespace ostrel::test

#endif
