#pragma once
// The watermark pages' actions: the watermark write page and the watermark result page.

#include "page_context.h"

#include <QObject>

namespace lumivex::windows {

class MarkActions : public QObject {
    Q_OBJECT
public:
    explicit MarkActions(PageContext& context, QObject* parent = nullptr);

    void openWritePage();

private:
    PageContext& context_;
};

}  // namespace lumivex::windows
