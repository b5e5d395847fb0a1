#include "text_input_window.h"

#include "skins.h"
#include "widgets.h"

#include "core/encoding.h"
#include "core/tr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lumivex::windows {

namespace {

QString VariableHintText()
{
    return Tr("可用变量：%次数%  %文件名%  %大小%  %后缀名%\n"
              "%纯文件名%  %路径%  %时间%  %分辨率%\n"
              "%次数% 为处理的顺序（第几张图片，脚本中为第几行），\n"
              "%时间% 为当前时间");
}

}  // namespace

TextInputWindow::TextInputWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("输入文本"));
    setWindowTitle(Tr("输入文本"));
    setModal(true);
    setFixedSize(kWidth, kHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    length_ = new QLabel(LengthText(QString()), this);
    length_->setObjectName(QStringLiteral("长度"));
    length_->setGeometry(23, 12, 416, 20);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("编辑框1"));
    text_->setGeometry(23, 38, 416, 132);
    text_->setTabChangesFocus(true);
    text_->installEventFilter(this);

    hint_ = new QPlainTextEdit(VariableHintText(), this);
    hint_->setObjectName(QStringLiteral("变量提示"));
    hint_->setGeometry(23, 178, 416, 88);
    hint_->setReadOnly(true);
    hint_->setFocusPolicy(Qt::NoFocus);
    hint_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hint_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette muted = hint_->palette();
    muted.setColor(QPalette::Base, skins::palette::Background());
    muted.setColor(QPalette::Text, skins::palette::Muted());
    hint_->setPalette(muted);

    cancel_ = new QPushButton(Tr("取消"), this);
    cancel_->setObjectName(QStringLiteral("取消"));
    cancel_->setGeometry(kWidth - 23 - 2 * 96 - 12, 276, 96, 28);
    cancel_->setAutoDefault(false);
    confirm_ = new QPushButton(Tr("确定"), this);
    confirm_->setObjectName(QStringLiteral("确定"));
    confirm_->setGeometry(kWidth - 23 - 96, 276, 96, 28);
    confirm_->setAutoDefault(false);
    // Neither is the dialog's default (Enter in the text box is a line break); Enter on
    // the one with the focus presses it.
    ClickOnEnter(cancel_);
    ClickOnEnter(confirm_);

    connect(text_, &QPlainTextEdit::textChanged, this, [this] { length_->setText(LengthText(text_->toPlainText())); });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        result_ = text_->toPlainText();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        result_.clear();
        reject();
    });
    text_->setFocus();
}

QString TextInputWindow::LengthText(const QString& text)
{
    // Line breaks count as "\r\n", as they cross the interfaces.
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Tr("长度：%1 字节").arg(GbkByteLength(crlf));
}

QString TextInputWindow::Ask(QWidget* parent)
{
    TextInputWindow window(parent);
    window.exec();
    return window.result();
}

bool TextInputWindow::selectAllKey(QKeyEvent* event)
{
    // Ctrl+A, with Ctrl as the only modifier: the whole text, and the box takes the focus.
    if (event->key() != Qt::Key_A || event->modifiers() != Qt::ControlModifier)
        return false;
    text_->setFocus();
    text_->selectAll();
    return true;
}

void TextInputWindow::keyPressEvent(QKeyEvent* event)
{
    if (selectAllKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TextInputWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::KeyPress && selectAllKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

}  // namespace lumivex::windows
