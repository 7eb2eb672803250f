#include "FakeFrontend.h"

void FakeFrontend::message(const QString& text, Icon icon) {
    messages.append({text, icon});
}

bool FakeFrontend::ask(const QString& text, Icon icon) {
    return askYesNoCancel(text, icon) == Yes;
}

Frontend::Answer FakeFrontend::askYesNoCancel(const QString& text, Icon) {
    questions.append(text);
    return answers.isEmpty() ? Yes : answers.dequeue();
}

QString FakeFrontend::openFileName(const QString&, const QString&, const QString&) {
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString FakeFrontend::saveFileName(const QString&, const QString&, const QString&, const QString&) {
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

bool FakeFrontend::runDialog(const QString& dialog, QVariantMap& values) {
    dialogsRun.append(dialog);
    auto it = dialogs.find(dialog);
    if (it == dialogs.end() || it->isEmpty())
        return false;
    return it->dequeue()(values);
}

void FakeFrontend::datasetReports(ReportsValues& values,
                                  const std::function<void(const ReportsValues& values)>& onQuery) {
    QVariantMap map = dialogmap::toMap(values);
    map[dialogmap::kQuery] = QVariant::fromValue(ReportQueryHook{[onQuery](const QVariantMap& current) {
        ReportsValues typed;
        dialogmap::fromMap(current, typed);
        onQuery(typed);
    }});
    runDialog(dialogmap::kReports, map);
    dialogmap::fromMap(map, values);
}

void FakeFrontend::showTab(const QString& path) {
    tabsShown.append(path);
}

void FakeFrontend::selectTab(const QString& path) {
    tabsSelected.append(path);
}

void FakeFrontend::busy(bool on) {
    busyDepth += on ? 1 : -1;
    if (on)
        ++busyCalls;
}

QStringList FakeFrontend::texts() const {
    QStringList out;
    for (const auto& m : messages)
        out.append(m.text);
    return out;
}

void FakeFrontend::runLong(const QString& what, const std::function<void()>& work,
                           const std::function<void()>& cancel) {
    longWork.append(what);
    if ((cancelLongWork || cancelLongWorkFor.contains(what)) && cancel)
        cancel();
    work();
}
