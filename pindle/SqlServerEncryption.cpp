#include "pindle/SqlServerEncryption.h"

#include <QSettings>
#include <QStringList>

namespace pindle {

QString sqlServerEncryptionOptions() {
    static const QStringList encryptValues = {QStringLiteral("yes"), QStringLiteral("no"),
                                              QStringLiteral("strict"), QStringLiteral("mandatory"),
                                              QStringLiteral("optional")};
    static const QStringList yesNo = {QStringLiteral("yes"), QStringLiteral("no")};
    const QSettings settings;
    QString encrypt = settings.value(QStringLiteral("odbc/encrypt")).toString().trimmed().toLower();
    QString trust =
        settings.value(QStringLiteral("odbc/trustServerCertificate")).toString().trimmed().toLower();
    if (!encryptValues.contains(encrypt))
        encrypt = QStringLiteral("yes");
    if (!yesNo.contains(trust))
        trust = QStringLiteral("no");
    return QStringLiteral(";Encrypt=%1;TrustServerCertificate=%2").arg(encrypt, trust);
}

} // namespace pindle
