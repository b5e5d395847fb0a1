#pragma once
// The spectrum view page's actions ("隐藏空间").

#include "page_context.h"

#include <QObject>

namespace lumivex::windows {

class ViewActions : public QObject {
    Q_OBJECT
public:
    explicit ViewActions(PageContext& context, QObject* parent = nullptr);

    // Opens the spectrum view page for the current picture; withNote shows that the
    // detection found nothing.
    void openSpectrumPage(bool withNote);

private:
    PageContext& context_;
};

}  // namespace lumivex::windows
