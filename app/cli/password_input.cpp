#include "password_input.h"

#include "core/tr.h"

#include <QFile>
#include <utility>
#include <sodium.h>

#ifdef _WIN32
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace lumivex::cli {

namespace {

Failure NoTerminal()
{
    return {FailKind::Refused, Tr("没有可输入密码的终端，请用 --password-file 指定密码文件")};
}

#ifdef _WIN32

// The console's own input and output, with echo off while the password is typed.
class Terminal {
public:
    Terminal()
    {
        in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
        out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
        if (in_ == INVALID_HANDLE_VALUE || out_ == INVALID_HANDLE_VALUE || !GetConsoleMode(in_, &mode_))
            return;
        open_ = SetConsoleMode(in_, (mode_ & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    }
    ~Terminal()
    {
        if (open_)
            SetConsoleMode(in_, mode_);
        if (in_ != INVALID_HANDLE_VALUE)
            CloseHandle(in_);
        if (out_ != INVALID_HANDLE_VALUE)
            CloseHandle(out_);
    }
    bool open() const { return open_; }
    void say(const QString& text)
    {
        DWORD written = 0;
        WriteConsoleW(out_, reinterpret_cast<const wchar_t*>(text.utf16()), DWORD(text.size()), &written, nullptr);
    }
    // One line, UTF-16 from the console turned into UTF-8 in the secret.
    bool readLine(Secret& secret)
    {
        wchar_t unit = 0;
        wchar_t high = 0;
        DWORD got = 0;
        bool fits = true;
        while (ReadConsoleW(in_, &unit, 1, &got, nullptr) && got == 1) {
            if (unit == L'\n')
                break;
            if (unit == L'\r')
                continue;
            // A lone surrogate half becomes U+FFFD (a trailing one) or is dropped (a leading one).
            UChar32 c = unit;
            if (U16_IS_LEAD(unit)) {
                high = unit;
                continue;
            }
            if (U16_IS_TRAIL(unit))
                c = high ? U16_GET_SUPPLEMENTARY(high, unit) : 0xFFFD;
            high = 0;
            uint8_t bytes[U8_MAX_LENGTH];
            int32_t n = 0;
            U8_APPEND_UNSAFE(bytes, n, c);
            for (int32_t i = 0; i < n; ++i)
                fits = secret.append(bytes[i]) && fits;
            sodium_memzero(bytes, sizeof bytes);
        }
        unit = 0;
        say(QStringLiteral("\r\n"));
        return fits;
    }

private:
    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;
    DWORD mode_ = 0;
    bool open_ = false;
};

#else

// The controlling terminal, with echo off while the password is typed. An interrupt
// meanwhile gives the terminal its echo back before the program ends.
int g_terminal = -1;
termios g_saved;

extern "C" void RestoreAndRaise(int signal)
{
    if (g_terminal >= 0)
        tcsetattr(g_terminal, TCSAFLUSH, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class Terminal {
public:
    Terminal()
    {
        fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        g_saved = saved_;
        g_terminal = fd_;
        for (int i = 0; i < kSignalCount; ++i)
            previous_[i] = std::signal(kSignals[i], RestoreAndRaise);
        open_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~Terminal()
    {
        if (fd_ >= 0 && g_terminal == fd_) {
            tcsetattr(fd_, TCSAFLUSH, &saved_);
            for (int i = 0; i < kSignalCount; ++i)
                std::signal(kSignals[i], previous_[i]);
            g_terminal = -1;
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool open() const { return open_; }
    void say(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        if (::write(fd_, bytes.constData(), size_t(bytes.size())) < 0)
            return;
    }
    // One line of bytes as typed (the terminal's line editing applies).
    bool readLine(Secret& secret)
    {
        unsigned char byte = 0;
        bool fits = true;
        while (::read(fd_, &byte, 1) == 1 && byte != '\n')
            fits = secret.append(byte) && fits;
        byte = 0;
        say(QStringLiteral("\n"));
        return fits;
    }

private:
    static constexpr int kSignalCount = 4;
    static constexpr int kSignals[kSignalCount] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    int fd_ = -1;
    termios saved_{};
    bool open_ = false;
    void (*previous_[kSignalCount])(int) = {};
};

#endif

// One line as typed. A line longer than kMaxEnteredBytes fills the secret, which the
// encoding then refuses as too long.
Secret TypedLine(Terminal& terminal, const QString& prompt)
{
    Secret typed(kMaxEnteredBytes + 1);
    terminal.say(prompt);
    terminal.readLine(typed);
    return typed;
}

Expected<Secret> AskOnce(Terminal& terminal, const QString& prompt)
{
    return EncodePassword(TypedLine(terminal, prompt));
}

// The first line of file as its bytes, without its line end.
Expected<Secret> FileLine(const QString& file)
{
    // Unbuffered: the bytes go from the file straight into guarded memory. Room for the
    // longest line taken in and its "\r\n"; a longer line fills it and is refused.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Failure{FailKind::Unreadable, Tr("无法读取密码文件：") + file};
    Secret line(kMaxEnteredBytes + 2);
    char chunk[256];
    bool ended = false;
    bool full = false;
    qint64 got = 0;
    while (!ended && !full && (got = in.read(chunk, sizeof chunk)) > 0) {
        for (qint64 i = 0; i < got && !ended && !full; ++i) {
            full = !line.append(static_cast<unsigned char>(chunk[i]));
            ended = chunk[i] == '\n';
        }
    }
    sodium_memzero(chunk, sizeof chunk);
    if (got < 0)
        return Failure{FailKind::Unreadable, Tr("无法读取密码文件：") + file};
    line.chopLineEnd();
    return line;
}

Failure NotAPasswordIn(const QString& file, const Failure& refusal)
{
    return {refusal.kind, WithReason(Tr("密码文件的第一行不能用作密码：") + file, refusal.message)};
}

}  // namespace

Expected<Secret> PasswordFromFile(const QString& file)
{
    const Expected<Secret> line = FileLine(file);
    if (!line)
        return line.failure();
    Expected<Secret> encoded = EncodePassword(*line);
    if (!encoded)
        return NotAPasswordIn(file, encoded.failure());
    return encoded;
}

Expected<Secret> PasswordFromTerminal(bool confirm)
{
    Terminal terminal;
    if (!terminal.open())
        return NoTerminal();
    Expected<Secret> first = AskOnce(terminal, Tr("密码："));
    if (!first || !confirm)
        return first;
    const Expected<Secret> second = AskOnce(terminal, Tr("再次输入密码："));
    if (!second)
        return second.failure();
    if (!first->equals(*second))
        return Failure{FailKind::Refused, Tr("两次输入的密码不一致")};
    return first;
}

Expected<Secret> ReadPassword(const QString& file, bool confirm)
{
    return file.isEmpty() ? PasswordFromTerminal(confirm) : PasswordFromFile(file);
}

Expected<PasswordForms> ReadPasswordToOpen(const QString& file)
{
    if (file.isEmpty()) {
        Terminal terminal;
        if (!terminal.open())
            return NoTerminal();
        return PasswordFormsToOpen(TypedLine(terminal, Tr("密码：")));
    }
    Expected<Secret> line = FileLine(file);
    if (!line)
        return line.failure();
    Expected<PasswordForms> forms = PasswordFormsToOpen(std::move(line.value()));
    if (!forms)
        return NotAPasswordIn(file, forms.failure());
    if (!forms->encoded)
        forms.value().encoded = NotAPasswordIn(file, forms->encoded.failure());
    return forms;
}

}  // namespace lumivex::cli
