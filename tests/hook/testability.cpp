// Test-only library, loaded by the toolkit into the prompt when it is started
// with QT_LOAD_TESTABILITY=1 (or -testability) and this directory on the
// library path. It is never part of the program.
//
// When the password dialog is shown it
//   - pastes the text given in TIVRO_TEST_PASTE (UTF-16 code units as
//     4-digit hex, so that characters no keyboard types can be given), and
//   - writes what can only be seen from inside to the JSON file named in
//     TIVRO_TEST_REPORT: title, label text as set and as shown, echo mode,
//     layout direction, window type, button positions, and so on.
// The report is written after the paste, so a test that sees the file may
// go on and answer the dialog with real key events.

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QThread>

namespace {

QString toHex(const QString &text)
{
    QStringList units;
    for (QChar c : text)
        units << QString::asprintf("%04x", c.unicode());
    return units.join(QChar(' '));
}

QString fromHex(const QByteArray &hex)
{
    QString text;
    for (const QByteArray &unit : hex.split(' ')) {
        if (!unit.isEmpty())
            text.append(QChar(char16_t(unit.toUShort(nullptr, 16))));
    }
    return text;
}

QJsonArray centre(const QWidget *widget)
{
    const QPoint p = widget->mapToGlobal(widget->rect().center());
    return {p.x(), p.y()};
}

// Draws a plain label with the given text in the same place and style as the
// dialog's label, and tells whether both look the same pixel for pixel.
bool looksLike(QLabel *label, const QString &text)
{
    QLabel reference(label->parentWidget());
    reference.setTextFormat(Qt::PlainText);
    reference.setText(text);
    reference.setAlignment(label->alignment());
    reference.setWordWrap(label->wordWrap());
    reference.setIndent(label->indent());
    reference.setMargin(label->margin());
    reference.setContentsMargins(label->contentsMargins());
    reference.setGeometry(label->geometry());
    return reference.grab().toImage() == label->grab().toImage();
}

class Observer : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QInputDialog *>(watched)) {
                ++shows;
                // Which event loop is running right now: 1 is the
                // application's own, before the dialog starts its nested one.
                const int loopLevel = QThread::currentThread()->loopLevel();
                QMetaObject::invokeMethod(
                    this, [this, dialog, loopLevel] { onShown(dialog, loopLevel); },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

  private:
    void onShown(QInputDialog *dialog, int loopLevel)
    {
        auto *field = dialog->findChild<QLineEdit *>();
        auto *label = dialog->findChild<QLabel *>();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!field || !label || !buttons)
            qFatal("testability: the dialog lacks its field, label or buttons");

        const QString textAtShow = field->text();
        if (qEnvironmentVariableIsSet("TIVRO_TEST_PASTE"))
            field->insert(fromHex(qgetenv("TIVRO_TEST_PASTE")));

        QString shown;
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label))
            shown = accessible->text(QAccessible::Name);

        QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
        QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
        QJsonObject report{
            {"shows", shows},
            {"loopLevel", loopLevel},
            {"title", dialog->windowTitle()},
            {"windowType", dialog->windowType() == Qt::Dialog ? "Dialog" : "other"},
            {"hasParent", dialog->parentWidget() != nullptr},
            {"modal", dialog->isModal()},
            {"labelText", label->text()},
            {"labelShown", shown},
            {"labelLooksLikeShown", looksLike(label, shown)},
            {"echoMode", int(field->echoMode())},
            {"fieldEmptyAtShow", textAtShow.isEmpty()},
            {"fieldText", toHex(field->text())},
            {"layoutDirection",
             dialog->layoutDirection() == Qt::RightToLeft ? "RightToLeft" : "LeftToRight"},
            {"style", QApplication::style()->name()},
            {"windowIconSizes",
             [dialog] {
                 QJsonArray sizes;
                 for (const QSize &s : dialog->windowIcon().availableSizes())
                     sizes.append(QJsonArray{s.width(), s.height()});
                 return sizes;
             }()},
            {"ok", QJsonObject{{"centre", centre(ok)},
                               {"enabled", ok->isEnabled()},
                               {"default", ok->isDefault()}}},
            {"cancel", QJsonObject{{"centre", centre(cancel)}}},
        };
        QSaveFile out(QString::fromLocal8Bit(qgetenv("TIVRO_TEST_REPORT")));
        if (!out.open(QIODevice::WriteOnly))
            qFatal("testability: cannot write the report");
        out.write(QJsonDocument(report).toJson());
        out.commit();
    }

    int shows = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT void qt_testability_init()
{
    qApp->installEventFilter(new Observer(qApp));
}
