/*
 * Implements the Dialogs interface with Qt's QMessageBox and QFileDialog. Message text has its
 * carriage returns turned into line feeds before it is shown. The file dialogs split an initial
 * name into a starting folder and a name, and offer any wildcard pattern in that name as the first
 * filter. Both file calls turn the returned path into a FileChoice, where an empty path counts as
 * a cancel.
 */
#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace sw {

namespace {

// Message texts separate their lines with a carriage return; Qt shows line feeds.
QString Displayed(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Pairs are replaced first so that "a\r\nb" becomes "a\nb" and not "a\n\nb".
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

// "*.csv" in a dialog's file-name box means "list these files": split it into folder and filter.
void SplitInitialName(const std::string& initialName, QString& folder, QString& name) {
    QFileInfo info(QString::fromStdString(initialName));
    folder = info.path().isEmpty() ? QString(".") : info.path();
    // A wildcard name is dropped so the dialog opens on the folder alone, and Filter offers the
    // pattern instead.
    name = info.fileName().contains('*') ? QString() : info.fileName();
}

FileChoice Chosen(const QString& path) {
    FileChoice c;
    // An empty path is what the dialog returns on cancel, so chosen stays false and both strings
    // stay empty.
    if (path.isEmpty()) return c;
    c.chosen = true;
    c.path = path.toStdString();
    c.title = QFileInfo(path).fileName().toStdString();
    return c;
}

QString Filter(const std::string& filter, const std::string& initialName) {
    // Offer the pattern of the initial name ("5183*.hex") first, then the filter itself.
    QString f = QString::fromStdString(filter);
    QString pattern = QFileInfo(QString::fromStdString(initialName)).fileName();
    QString out;
    // For example, filter "*.hex" with initial name "5183*.hex" gives "5183*.hex
    // (5183*.hex);;*.hex (*.hex);;All files (*)". The first entry is skipped when the pattern
    // equals the filter, so it is not listed twice.
    if (pattern.contains('*') && pattern != f) out += pattern + " (" + pattern + ");;";
    out += f + " (" + f + ");;All files (*)";
    return out;
}

}  // namespace

Answer QtDialogs::MessageBox(const std::string& text, const std::string& title, Icon icon,
                             Buttons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(title.empty() ? QString(kProgramCaption) : QString::fromStdString(title));
    box.setText(Displayed(text));
    box.setIcon(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::Information);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // No is the default, so pressing Enter does not confirm.
        box.setDefaultButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    int r = box.exec();
    // An Ok box always reports Ok. For a Yes/No box, any outcome other than Yes, such as closing
    // the box, reports No.
    if (buttons == Buttons::Ok) return Answer::Ok;
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

FileChoice QtDialogs::SaveFile(const std::string& title, const std::string& filter,
                               const std::string& initialName) {
    QString folder, name;
    SplitInitialName(initialName, folder, name);
    // The program asks its own overwrite question.
    QString path = QFileDialog::getSaveFileName(
        parent_, QString::fromStdString(title), name.isEmpty() ? folder : folder + "/" + name,
        Filter(filter, initialName), nullptr, QFileDialog::DontConfirmOverwrite);
    return Chosen(path);
}

FileChoice QtDialogs::OpenFile(const std::string& title, const std::string& filter,
                               const std::string& initialName) {
    QString folder, name;
    SplitInitialName(initialName, folder, name);
    QString path = QFileDialog::getOpenFileName(parent_, QString::fromStdString(title),
                                                name.isEmpty() ? folder : folder + "/" + name,
                                                Filter(filter, initialName));
    return Chosen(path);
}

}  // namespace sw
