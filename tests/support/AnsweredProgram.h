#pragma once

#include "app/main/ProgramFrontend.h"
#include "app/main/QueryApp.h"

#include <functional>
#include <memory>
#include <optional>

// The windowed program with some of its dialogs answered by the test: an
// answer that is set (also while the program runs) takes the dialog's place,
// the others open as in the program.
class AnsweredProgram : public CQueryApp {
public:
    std::function<bool(LoginValues& values)> login;
    std::function<std::optional<QString>(const QList<DatasetChoice>& datasets)> selectDataset;

protected:
    std::unique_ptr<ProgramFrontend> createFrontend() override { return std::make_unique<Answering>(*this); }

private:
    class Answering : public ProgramFrontend {
    public:
        explicit Answering(const AnsweredProgram& answers) : m_answers(answers) {}
        bool login(LoginValues& values) override {
            return m_answers.login ? m_answers.login(values) : ProgramFrontend::login(values);
        }
        // An answered login tries its values at once, as the plain Frontend does.
        bool loginAndConnect(LoginValues& values, const LoginAttempt& attempt) override {
            return m_answers.login ? Frontend::loginAndConnect(values, attempt)
                                   : ProgramFrontend::loginAndConnect(values, attempt);
        }
        std::optional<QString> selectDataset(const QList<DatasetChoice>& datasets) override {
            return m_answers.selectDataset ? m_answers.selectDataset(datasets)
                                           : ProgramFrontend::selectDataset(datasets);
        }

    private:
        const AnsweredProgram& m_answers;
    };
};
