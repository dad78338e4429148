#include "fiscal/TelasFiscal.h"

#include "fiscal/uFrmAlteraNumCte.h"
#include "fiscal/uFrmCadastroAliquotas.h"
#include "fiscal/uFrmRelatorioAliquotas.h"
#include "shell/RegistroTelas.h"

void RegistraTelasFiscal() {
    RegistraTela(QStringLiteral("CadastroDeAliquotas1"), FrmCadastroAliquotas,
                 [](TFrmMenu& m) { return new TFrmCadastroAliquotas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeAliquotas1"), FrmRelatorioAliquotas,
                 [](TFrmMenu& m) { return new TFrmRelatorioAliquotas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("AlterarIniciodaNumerao1"), FrmAlteraNumCte,
                 [](TFrmMenu& m) { return new TFrmAlteraNumCte(m.Conexao()); });
}
