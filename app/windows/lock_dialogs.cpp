#include "lock_dialogs.h"

#include "gui_notifier.h"

#include "core/paths.h"
#include "core/tr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumivex::windows {

namespace {

QLineEdit* HiddenField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    // Password echo also keeps the text off the clipboard (no copy, no cut, no drag).
    field->setEchoMode(QLineEdit::Password);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    // The field keeps its default length (32767 units, far over the password's limit): a
    // longer password is refused with a note by the encoding, never cut short here, which
    // would lock with another password than the one typed.
    field->setMinimumWidth(220);
    return field;
}

}  // namespace

Expected<Secret> TakeFieldPassword(QLineEdit* field)
{
    QString text = field->text();
    field->clear();
    return EncodePassword(text);
}

Expected<PasswordForms> TakeFieldPasswordToOpen(QLineEdit* field)
{
    QString text = field->text();
    field->clear();
    return PasswordFormsToOpen(text);
}

std::function<Status(const PasswordForms&)> OpensInto(const FilePackage& locked, std::optional<UnlockedFile>& opened)
{
    return [&locked, &opened](const PasswordForms& password) -> Status {
        Expected<UnlockedFile> unlocked = UnlockPackage(locked, password);
        if (!unlocked)
            return unlocked.failure();
        opened = std::move(unlocked.value());
        return Success();
    };
}

PasswordDialog::PasswordDialog(Purpose purpose, QWidget* parent, std::function<Status(const PasswordForms&)> check)
    : QDialog(parent), purpose_(purpose), check_(std::move(check))
{
    setWindowTitle(purpose == Purpose::Lock ? Tr("用密码加密") : Tr("输入密码"));
    auto* layout = new QVBoxLayout(this);
    auto* lead = new QLabel(purpose == Purpose::Lock
                                ? Tr("文件和文件名将用密码加密后写入图片。\n忘记密码将无法取回文件。")
                                : Tr("找到的文件已用密码加密，请输入密码："),
                            this);
    layout->addWidget(lead);
    auto* form = new QFormLayout;
    password_field_ = HiddenField(this);
    form->addRow(Tr("密码："), password_field_);
    if (purpose == Purpose::Lock) {
        confirm_field_ = HiddenField(this);
        form->addRow(Tr("确认密码："), confirm_field_);
    }
    layout->addLayout(form);
    note_ = new QLabel(this);
    note_->setStyleSheet(QStringLiteral("color: #c0392b;"));
    note_->setVisible(false);
    layout->addWidget(note_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    password_field_->setFocus();
}

PasswordDialog::~PasswordDialog()
{
    clearFields();
}

void PasswordDialog::clearFields()
{
    if (password_field_)
        TakeFieldPassword(password_field_);
    if (confirm_field_)
        TakeFieldPassword(confirm_field_);
}

void PasswordDialog::accept()
{
    auto refuse = [this](const QString& text) {
        note_->setText(AsSentence(text));
        note_->setVisible(true);
        password_field_->setFocus();
    };
    // Both fields are emptied whatever the outcome; the note says why a password is refused.
    if (purpose_ == Purpose::Lock) {
        Expected<Secret> typed = TakeFieldPassword(password_field_);
        const Expected<Secret> again = TakeFieldPassword(confirm_field_);
        if (!typed)
            return refuse(typed.message());
        // Compared as encoded: a composed and a decomposed accent are the same password.
        if (!again || !typed->equals(*again))
            return refuse(Tr("两次输入的密码不一致，请重新输入"));
        password_ = std::move(typed.value());
    } else {
        const Expected<PasswordForms> typed = TakeFieldPasswordToOpen(password_field_);
        if (!typed)
            return refuse(typed.message());
        if (check_) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            const Status opened = check_(*typed);
            QGuiApplication::restoreOverrideCursor();
            if (!opened)
                return refuse(opened.message());
        }
    }
    QDialog::accept();
}

void PasswordDialog::reject()
{
    clearFields();
    password_ = Secret();
    QDialog::reject();
}

FileToHide ChooseFileToHide(QWidget* parent, const QString& folder, qint64 lockedCapacity)
{
    // Qt's own dialog, so the tick box can sit under the file list.
    QFileDialog dialog(parent, Tr("选择一个文件"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString label = lockedCapacity >= 0
                              ? Tr("用密码加密（文件名和内容都将加密，加密后最大可写入%1）").arg(FormatSize(lockedCapacity))
                              : Tr("用密码加密（文件名和内容都将加密）");
    auto* lock = new QCheckBox(label, &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(lock, grid->rowCount(), 0, 1, grid->columnCount());
    FileToHide chosen;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return chosen;
    if (lock->isChecked()) {
        PasswordDialog ask(PasswordDialog::Purpose::Lock, parent);
        if (ask.exec() != QDialog::Accepted)
            return chosen;
        chosen.password.emplace(ask.takePassword());
    }
    chosen.path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return chosen;
}

}  // namespace lumivex::windows
