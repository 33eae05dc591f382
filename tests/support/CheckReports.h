#pragma once
// The programmer-error reports made while it lives: the count of failed
// checks and the error lines logged with them, so a test can expect one
// report that names the field left unset.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Check.h"
#include "platform/core/Logger.h"

namespace testing_support {

class CheckReports {
public:
    CheckReports() : before_(engine::checkFailures()) {
        engine::Logger::setSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Error) lines_.emplace_back(m);
        });
    }
    ~CheckReports() { engine::Logger::setSink({}); }
    CheckReports(const CheckReports&) = delete;
    CheckReports& operator=(const CheckReports&) = delete;

    /// Checks failed since construction.
    int count() const { return engine::checkFailures() - before_; }
    /// How many error lines name `word`.
    int naming(std::string_view word) const {
        int n = 0;
        for (const std::string& l : lines_) n += l.find(word) != std::string::npos ? 1 : 0;
        return n;
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    int before_;
    std::vector<std::string> lines_;
};

}  // namespace testing_support
