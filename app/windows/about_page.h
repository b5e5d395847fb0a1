#pragma once

#include <QWidget>

namespace lumivex::windows {

// The about page ("关于"): what the tool does, on a background that drags the window set.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace lumivex::windows
