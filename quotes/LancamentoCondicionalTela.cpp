#include "catalogue/ProdutoCadastro.h"
#include "quotes/LancamentoCondicional.h"
#include "quotes/uFrmInclusaoCondicional.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QLabel>
#include <QLineEdit>

using namespace tulvar::quotes;

// The booking of the typed consignment from the screen. The first copy's printer question comes
// before the transaction, the first copy is sent inside it, and the page report's preview and the
// second copy come after the commit, so that neither can un-book the consignment.
bool TFrmInclusaoCondicional::LancaCondicionalTela(TFrmInclusaoCondicional& f) {
    tulvar::db::Connection& c = f.Conexao();
    const int estacao = f.Tabelas().estacao();
    const TParametrosSlip parametros = LeParametrosSlip(c, estacao);
    const TSaidaSlip saida = EscolheSaidaSlip(parametros);
    TDadosSlip dados;
    TViaSlip via;
    const QString carimbo = FrmMenu ? CarimboUsuario(FrmMenu->Painel(1)->text()) : f.usuario_;
    LancaCondicional(c, f.Tabelas(), carimbo, [&](const TSlipCondicional& slip) {
        dados = LeDadosSlip(c, estacao, slip);
        dados.parametros = parametros;
        dados.documento = f.windowTitle();
        if (FrmMenu) {
            dados.empresa = FrmMenu->ConfigSistema.NomeEmpresa;
            dados.nomeFantasia = FrmMenu->ParametrosNFE.text(QStringLiteral("emitente_nomefantasia"));
        }
        via = ImprimeVia(saida, dados);
    });
    f.endereco->clear();
    f.uf->clear();
    f.cidade->clear();
    via.mostra(&f);
    if (via.impressa)
        SegundaViaCondicional(dados, &f);
    Aviso(QString::fromUtf8("Condicional Lançado Com Sucesso !"));
    return true;
}
