#include "trace.h"

#include <algorithm>
#include <fstream>

namespace ostrel::driver
{

namespace
{

bool starts_with(const std::string &line, const char *prefix)
{
    return line.rfind(prefix, 0) == 0;
}

bool is_push(const std::string &line)
{
    return starts_with(line, "PushEvent");
}

} // namespace

std::vector<std::string> Trace::calls() const
{
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                 [](const std::string &l) { return !is_push(l); });
    return kept;
}

std::vector<std::string> Trace::pushes() const
{
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                 [](const std::string &l) {
                     return is_push(l) || starts_with(l, "AddTimer");
                 });
    return kept;
}

long Trace::count(const std::string &line) const
{
    return static_cast<long>(std::count(lines.begin(), lines.end(), line));
}

long Trace::pushed() const
{
    return static_cast<long>(
        std::count_if(lines.begin(), lines.end(), is_push));
}

long Trace::refused_pushes() const
{
    return static_cast<long>(
        std::count_if(lines.begin(), lines.end(), [](const std::string &l) {
            return is_push(l) && l.find("-> -1") != std::string::npos;
        }));
}

Trace read_trace(const std::string &path)
{
    Trace trace;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        trace.lines.push_back(line);
    }
    return trace;
}

std::string wait_line(int type)
{
    return "WaitEvent 1 type=" + std::to_string(type);
}

} // namespace ostrel::driver
