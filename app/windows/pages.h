#pragma once
// Every page of the operation panel.

#include "about_page.h"
#include "encode_page.h"
#include "file_pages.h"
#include "mark_pages.h"
#include "page_parts.h"
#include "text_pages.h"
#include "view_page.h"
