// Tivro-askpass: asks the user for a password in a modal dialog and hands it
// to the calling program on standard output; the exit status says whether a
// password was given (0) or the user declined (1).

#include <QApplication>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

// A caller may start us with standard input, output or error closed. The X
// connection would then take the lowest free descriptor, and the answer
// would be written into the display connection. Descriptors 0 and 2 get
// /dev/null; descriptor 1 gets /dev/null opened read-only, so that writing
// the answer fails and is reported instead of silently vanishing.
static void openStandardDescriptors()
{
    // Lower descriptors are open by the time each one is checked, so open()
    // returns exactly the one that was missing.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    }
}

int main(int argc, char *argv[])
{
    openStandardDescriptors();

    QApplication app(argc, argv);
    {
        const QString iconPath(":/pevrine.png");
        const QIcon icon(iconPath);
        QGuiApplication::setWindowIcon(icon);
    }

    auto promptForPassword = [] {
        QInputDialog dialog(nullptr, Qt::WindowFlags());
        dialog.setWindowTitle(QStringLiteral("Tivro-askpass"));

        const QStringList arguments = QCoreApplication::arguments();
        QString labelText =
            QCoreApplication::translate("zqv-askpass", "Password required.", nullptr, -1);
        if (arguments.size() > 1) {
            // The label has the text field as its buddy, so a single '&'
            // would become a shortcut marker; the detail is shown as given.
            QString detail = arguments.at(1);
            labelText.append(QChar('\n'));
            labelText.append(detail.replace(QChar('&'), QStringLiteral("&&")));
        }
        dialog.setLabelText(labelText);
        dialog.setTextEchoMode(QLineEdit::Password);

        const bool confirmed = dialog.exec() == QDialog::Accepted;
        int exitCode = confirmed ? 0 : 1;
        if (confirmed) {
            const QString answer = dialog.textValue();
            const QByteArray bytes = answer.toLocal8Bit();
            std::cout << bytes.constData() << std::endl;
            if (!std::cout) {
                // Never report success for a password the caller did not get.
                std::cerr << QCoreApplication::translate(
                                 "zqv-askpass",
                                 "Tivro-askpass: the password could not be written to "
                                 "standard output.")
                                 .toLocal8Bit()
                                 .constData()
                          << std::endl;
                exitCode = 1;
            }
        }
        QCoreApplication::exit(exitCode);
    };
    QTimer::singleShot(0, &app, promptForPassword);

    return app.exec();
}
