// The password dialog of locked files: hidden fields, matching confirmation, and an
// unlock check that keeps the dialog open on a wrong password.

#include "windows/lock_dialogs.h"

#include "lock_support.h"
#include "workflows/password.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <optional>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::testing::PasswordOf;

namespace {

void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->insert(text);
}

TEST(PasswordDialog, LockNeedsTheSamePasswordTwice)
{
    PasswordDialog dialog(PasswordDialog::Purpose::Lock);
    ASSERT_NE(dialog.confirmField(), nullptr);
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.confirmField()->echoMode(), QLineEdit::Password);

    dialog.open();
    Type(dialog.passwordField(), "open sesame");
    Type(dialog.confirmField(), "open sesamE");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.note()->text(), QStringLiteral("两次输入的密码不一致，请重新输入"));
    // Both fields are emptied for the next try.
    EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
    EXPECT_TRUE(dialog.confirmField()->text().isEmpty());

    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.note()->text(), QStringLiteral("密码不能为空"));

    Type(dialog.passwordField(), "open sesame 芝麻");
    Type(dialog.confirmField(), "open sesame 芝麻");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.takePassword().equals(PasswordOf("open sesame 芝麻")));
}

TEST(PasswordDialog, UnlockStaysOpenUntilTheCheckPasses)
{
    int tries = 0;
    PasswordDialog dialog(PasswordDialog::Purpose::Unlock, nullptr, [&tries](const PasswordForms& typed) -> Status {
        ++tries;
        if (!typed.encoded.ok() || !typed.encoded->equals(PasswordOf("right")))
            return Failure{FailKind::WrongPassword, QStringLiteral("密码错误，无法解开加密的文件")};
        return Success();
    });
    EXPECT_EQ(dialog.confirmField(), nullptr);
    dialog.open();
    Type(dialog.passwordField(), "wrong");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.note()->text(), QStringLiteral("密码错误，无法解开加密的文件"));
    EXPECT_TRUE(dialog.passwordField()->text().isEmpty());

    Type(dialog.passwordField(), "right");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(tries, 2);
    // The check has used the password; the dialog keeps none.
    EXPECT_TRUE(dialog.takePassword().empty());
}

TEST(PasswordDialog, TypedPasswordsAreEncodedAsEveryWayIn)
{
    PasswordDialog dialog(PasswordDialog::Purpose::Lock);
    dialog.open();
    // Over the limit: refused with a note that says the limit, never cut to fit.
    Type(dialog.passwordField(), QString(kMaxPasswordBytes + 1, QLatin1Char('a')));
    Type(dialog.confirmField(), QString(kMaxPasswordBytes + 1, QLatin1Char('a')));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.note()->text().contains(QString::number(kMaxPasswordBytes))) << dialog.note()->text().toStdString();

    // An accent typed composed once and decomposed once is one password.
    Type(dialog.passwordField(), QString::fromUtf8("caf\xC3\xA9"));
    Type(dialog.confirmField(), QString::fromUtf8("cafe\xCC\x81"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.takePassword().equals(PasswordOf("caf\xC3\xA9")));
}

// The unlock dialog as the window runs it (OpensInto) opens files locked before the one
// encoding, whose key came from the field's text as UTF-8 as it was, cut to the field's
// 1024 units then.
TEST(PasswordDialog, UnlockOpensWhatEarlierVersionsLockedFromTheField)
{
    const QString bom(QChar(0xFEFF));
    const QString decomposed = QString::fromUtf8("cafe\xCC\x81 芝麻");
    const QString pasted(1500, QLatin1Char('p'));
    const QString wide(400, QChar(0x5BC6));  // 1200 bytes: within 1024 units, over 1024 bytes
    const struct {
        const char* label;
        QByteArray lockedWith;  // the key's bytes
        QString typed;
        const char* note;       // "" when it opens
    } cases[] = {
        {"decomposed accent", decomposed.toUtf8(), decomposed, ""},
        {"leading byte-order mark", (bom + "芝麻").toUtf8(), bom + "芝麻", ""},
        {"pasted past the field's old limit", pasted.left(1024).toUtf8(), pasted, ""},
        {"over today's byte limit", wide.toUtf8(), wide, ""},
        {"locked encoded, typed decomposed", decomposed.normalized(QString::NormalizationForm_C).toUtf8(), decomposed, ""},
        {"wrong", decomposed.toUtf8(), QStringLiteral("cafe 芝麻"), "密码错误，无法解开加密的文件"},
        {"wrong and over today's limit", pasted.left(1024).toUtf8(), QString(1500, QLatin1Char('q')), "1024"},
    };
    const LockCost cost = lumivex::testing::CheapLockCost();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto container =
            lumivex::testing::LockBytes("old", QStringLiteral("旧.txt"), lumivex::testing::RawPassword(c.lockedWith), cost);
        ASSERT_TRUE(container.ok());
        const FilePackage locked{*container, QString::fromLatin1(kLockedName)};
        std::optional<UnlockedFile> opened;
        PasswordDialog dialog(PasswordDialog::Purpose::Unlock, nullptr, OpensInto(locked, opened));
        dialog.open();
        Type(dialog.passwordField(), c.typed);
        dialog.accept();
        EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
        if (*c.note) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.note()->text().contains(QString::fromUtf8(c.note))) << dialog.note()->text().toStdString();
            EXPECT_FALSE(opened);
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->name, QStringLiteral("旧.txt"));
        EXPECT_TRUE(opened->content.view() == QByteArray("old"));
    }
}

// Cancel, or Escape from the field, leaves no password behind.
TEST(PasswordDialog, CancelLeavesNoPassword)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "reject()");
        PasswordDialog dialog(escape ? PasswordDialog::Purpose::Lock : PasswordDialog::Purpose::Unlock);
        dialog.open();
        Type(dialog.passwordField(), "typed");
        if (escape)
            QTest::keyClick(dialog.passwordField(), Qt::Key_Escape);
        else
            dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
        EXPECT_TRUE(dialog.takePassword().empty());
    }
}

}  // namespace
