#include "app/ui/WidgetFrontend.h"

#include "app/ui/LoginDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NewPasswordDlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <thread>
#include <utility>

namespace {
QMessageBox::Icon boxIcon(Frontend::Icon icon) {
    switch (icon) {
    case Frontend::Information:
        return QMessageBox::Information;
    case Frontend::Warning:
        return QMessageBox::Warning;
    case Frontend::Error:
        return QMessageBox::Critical;
    case Frontend::Question:
        return QMessageBox::Question;
    case Frontend::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

const QString kCaption = QStringLiteral("Query");
} // namespace

WidgetFrontend::~WidgetFrontend() {
    // A busy scope cut short must not leave the wait cursor behind.
    while (m_busyDepth > 0)
        busy(false);
}

QString WidgetFrontend::displayText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace('\r', '\n');
    return shown;
}

QWidget* WidgetFrontend::parentWindow() const {
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    return m_frame.data();
}

void WidgetFrontend::message(const QString& text, Icon icon) {
    // A box inside the long work's event loop would stand over a command that
    // is still running: it waits for the work to return.
    if (m_longWorkDepth > 0) {
        m_heldMessages.append({text, icon});
        return;
    }
    QMessageBox box(boxIcon(icon), kCaption, displayText(text), QMessageBox::Ok, parentWindow());
    box.exec();
}

bool WidgetFrontend::ask(const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), kCaption, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

Frontend::Answer WidgetFrontend::askYesNoCancel(const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), kCaption, displayText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

QString WidgetFrontend::openFileName(const QString& caption, const QString& filter,
                                     const QString& defaultSuffix) {
    QFileDialog dialog(parentWindow(), caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString WidgetFrontend::saveFileName(const QString& caption, const QString& filter,
                                     const QString& defaultSuffix, const QString& proposedName) {
    QFileDialog dialog(parentWindow(), caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool WidgetFrontend::login(LoginValues& values) {
    return runLoginDialog(nullptr, this, values);
}

bool WidgetFrontend::loginAndConnect(LoginValues& values, const LoginAttempt& attempt) {
    return runLoginDialog(nullptr, this, values, attempt);
}

bool WidgetFrontend::newPassword(const QString& current, QString& chosen) {
    return runNewPasswordDialog(parentWindow(), this, current, chosen);
}

void WidgetFrontend::showTab(const QString& path) {
    if (m_frame && !m_frame->activateView(path))
        qWarning("showTab: no tab \"%s\"", qPrintable(path));
}

void WidgetFrontend::selectTab(const QString& path) {
    if (m_frame && !m_frame->selectTab(path))
        qWarning("selectTab: no tab \"%s\"", qPrintable(path));
}

void WidgetFrontend::busy(bool on) {
    if (on) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

void WidgetFrontend::runLong(const QString& what, const std::function<void()>& work,
                             const std::function<void()>& cancel) {
    QStatusBar* bar = m_frame ? m_frame->statusBar() : nullptr;
    QWidget* progress = nullptr;
    if (bar) {
        progress = new QWidget(bar);
        progress->setObjectName(QStringLiteral("longWork"));
        auto* layout = new QHBoxLayout(progress);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(what, progress));
        auto* spinner = new QProgressBar(progress);
        spinner->setRange(0, 0); // busy: the work's length is not known
        spinner->setMaximumWidth(120);
        layout->addWidget(spinner);
        auto* button = new QPushButton(QStringLiteral("Cancel"), progress);
        button->setObjectName(QStringLiteral("longWorkCancel"));
        layout->addWidget(button);
        bar->addPermanentWidget(progress);
        const QPointer<QPushButton> cancelButton = button;
        QObject::connect(button, &QPushButton::clicked, m_frame, &CMainFrame::cancelLongWork);
        // Nothing else may use the connection meanwhile: the commands and views wait.
        m_frame->beginLongWork([cancelButton, cancel] {
            if (cancelButton)
                cancelButton->setEnabled(false);
            if (cancel)
                cancel();
        });
        if (m_frame->centralWidget())
            m_frame->centralWidget()->setEnabled(false);
    }
    const QPointer<CMainFrame> frame = m_frame;
    const QPointer<QWidget> shown = progress;
    QEventLoop loop;
    ++m_longWorkDepth;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    --m_longWorkDepth;
    delete shown.data();
    if (bar && frame) {
        frame->endLongWork();
        if (!frame->isWorkRunning() && frame->centralWidget())
            frame->centralWidget()->setEnabled(true);
    }
    if (m_longWorkDepth == 0)
        for (const auto& [text, icon] : std::exchange(m_heldMessages, {}))
            message(text, icon);
}
