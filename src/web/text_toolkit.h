// Everything the readers use to take pages apart, in one include.
#pragma once

#include "codepage.h"
#include "decipher.h"
#include "text_cut.h"
#include "text_decode.h"
#include "text_misc.h"
