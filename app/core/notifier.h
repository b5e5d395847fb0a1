#pragma once
// How an operation tells the user something. The windows implement it with message
// boxes (title and text as given), tests with a recorder, the command line with stderr.

#include <QString>
#include <vector>

namespace lumivex {

class Notifier {
public:
    virtual ~Notifier() = default;
    // A failure the user must see; the operation decides whether it goes on.
    virtual void error(const QString& title, const QString& text) = 0;
};

// Forgets everything; for callers that report failures through return values only.
class SilentNotifier : public Notifier {
public:
    void error(const QString&, const QString&) override {}
};

// Keeps every message, in order; used by tests and by batch runs that log.
class RecordingNotifier : public Notifier {
public:
    struct Message {
        QString title;
        QString text;
    };
    void error(const QString& title, const QString& text) override { messages.push_back({title, text}); }
    std::vector<Message> messages;
};

}  // namespace lumivex
