#include "payables/TelasPagar.h"

#include "payables/UFrmCadastroBanco.h"
#include "payables/uFrmCadastroTipoFormaPagamento.h"
#include "payables/uFrmCadastroTipoReceitaFixa.h"
#include "shell/RegistroTelas.h"

void RegistraTelasPagar() {
    RegistraTela(QStringLiteral("FormasDePagamentos1"), FrmCadastroTipoFormaPagamento,
                 [](TFrmMenu& m) { return new TFrmCadastroTipoFormaPagamento(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ipoDeReceitasFixas1"), FrmCadastroTipoReceitaFixa,
                 [](TFrmMenu& m) { return new TFrmCadastroTipoReceitaFixa(nullptr, &m.Conexao()); });
    // No menu item opens the bank register: the main window's handler Bancos1Click does.
    RegistraTela(QStringLiteral("Bancos1"), FrmCadastroBanco,
                 [](TFrmMenu& m) { return new TFrmCadastroBanco(nullptr, &m.Conexao()); });
}
