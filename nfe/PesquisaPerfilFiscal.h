#pragma once

#include "platform/db/Connection.h"

class QWidget;
class TPesquisaDados;

// The lookup of a tax profile ("Pesquisa De CFOP "): the profiles searched by their CFOP's
// description, shown with their code, CFOP and tax codes. True when a row was confirmed, then
// read from p.ResultadoPesquisa().
bool PesquisaPerfilFiscal(TPesquisaDados& p, QWidget* janela, tulvar::db::Connection& conexao);
