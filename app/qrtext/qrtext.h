#pragma once
// Text as QR code: the text symbol, writing a text and reading it back.

#include "qrtext/text_read.h"
#include "qrtext/text_symbol.h"
#include "qrtext/text_write.h"
