#pragma once

// The shared routines every screen calls.
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sql.h"
