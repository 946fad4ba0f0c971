// The input-context port over IMM32 and USER32: the port the module installs as the process's
// default at attach.
#pragma once

#include "ime/imm/imc_port.h"

namespace ovra::imm {

IImcPort& Win32ImcPort();

}  // namespace ovra::imm
