#pragma once
// The main window's face: 485 x 485, background RGB 249, 249, 249, the minimize and close
// buttons and the picture area (container, loading box, zoom container, picture box).

#include "widgets.h"

#include <QWidget>

namespace lumivex::windows {

class MainArea : public QWidget {
    Q_OBJECT
public:
    explicit MainArea(QWidget* parent = nullptr);

    static constexpr int kSide = 485;
    static constexpr int kPictureLeft = 55;
    static constexpr int kPictureTop = 55;

    SkinButton* minimizeButton() const { return minimize_; }
    SkinButton* closeButton() const { return close_; }
    QWidget* pictureContainer() const { return container_; }
    LoadingBox* loadingBox() const { return loading_; }
    QWidget* zoomContainer() const { return zoom_; }
    PictureBox* pictureBox() const { return picture_; }

signals:
    void backgroundDoubleClicked();
    void wheelNotches(int notches);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    SkinButton* minimize_;
    SkinButton* close_;
    QWidget* container_;
    LoadingBox* loading_;
    QWidget* zoom_;
    PictureBox* picture_;
    int wheelAccumulated_ = 0;
};

}  // namespace lumivex::windows
