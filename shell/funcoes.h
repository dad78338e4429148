#pragma once

// The shared routines every screen calls.
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sistema.h"
#include "shell/funcoes_sql.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"
