#include "accelerator.h"

#include <QString>
#include <QStringList>

#include <map>

namespace fw::detail {

namespace {

Error invalid(std::string_view text, const std::string& why) {
    return error("invalid accelerator `" + std::string(text) + "`: " + why);
}

// The framework's key names that Qt spells differently.
QString qtKeyName(const QString& key) {
    static const std::map<QString, QString> names = {
        {"pageup", "PgUp"},  {"pagedown", "PgDown"}, {"escape", "Esc"}, {"delete", "Del"},
        {"plus", "+"},       {"return", "Return"},   {"enter", "Return"},
    };
    auto it = names.find(key.toLower());
    return it == names.end() ? key : it->second;
}

}  // namespace

Result<QKeySequence> parseAccelerator(std::string_view text) {
    const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (source.isEmpty()) return invalid(text, "empty");
    // "Ctrl++" names the plus key: the last "+" then belongs to the key.
    QString keyPart;
    QString modifierPart;
    if (source.endsWith(QLatin1String("++")) || source == QLatin1String("+")) {
        keyPart = QStringLiteral("+");
        modifierPart = source.left(source.size() - (source.size() > 1 ? 2 : 1));
    } else {
        const qsizetype bar = source.lastIndexOf(QLatin1Char('+'));
        keyPart = source.mid(bar + 1);
        modifierPart = bar < 0 ? QString() : source.left(bar);
    }
    if (keyPart.isEmpty()) return invalid(text, "no key");

    Qt::KeyboardModifiers modifiers;
    if (!modifierPart.isEmpty()) {
        for (const QString& raw : modifierPart.split(QLatin1Char('+'))) {
            const QString m = raw.trimmed().toLower();
            if (m == "cmdorctrl" || m == "commandorcontrol" || m == "ctrl" || m == "control")
                modifiers |= Qt::ControlModifier;
            else if (m == "alt" || m == "option")
                modifiers |= Qt::AltModifier;
            else if (m == "shift")
                modifiers |= Qt::ShiftModifier;
            else if (m == "cmd" || m == "command" || m == "super" || m == "meta")
                modifiers |= Qt::MetaModifier;
            else
                return invalid(text, "unknown modifier `" + raw.toStdString() + "`");
        }
    }

    const QKeySequence key = QKeySequence::fromString(qtKeyName(keyPart), QKeySequence::PortableText);
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown || key[0].keyboardModifiers() != Qt::NoModifier)
        return invalid(text, "unknown key `" + keyPart.toStdString() + "`");
    return QKeySequence(QKeyCombination(modifiers, key[0].key()));
}

}  // namespace fw::detail
