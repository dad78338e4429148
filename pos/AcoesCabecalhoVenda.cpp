/*
 * Wires two buttons of the sale header to their actions: looking up an order to use as the sale's
 * document, and abandoning the sale. The lookup hands its code to DocumentoEscolhido(), which
 * checks the sales table before it touches the header. The object belongs to the screen and works
 * through it, so the screen's header panel must exist before this is constructed.
 */
#include "pos/AcoesCabecalhoVenda.h"

#include "platform/ui/Guard.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace tulvar::pos {

const char* const kVendaEfetuada = "VENDA EFETUADA ANTERIORMENTE";
const char* const kCancelarVenda = "Deseja realmente cancelar esta venda???";

bool DocumentoJaVendido(db::Connection& c, qint64 documento) {
    // Only the sale with the lowest numero is looked at. No sale at all counts as not sold, and
    // the trim lets a padded "S" match.
    const auto r =
        c.exec(QStringLiteral("select lancado from vendas1 where documento = :nCod order by numero limit 1"),
               {{QStringLiteral("nCod"), documento}});
    return r.rows() > 0 && r.text(0, 0).trimmed() == u"S";
}

TAcoesCabecalhoVenda::TAcoesCabecalhoVenda(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    c->cxButton1->setToolTip(QStringLiteral("Abandonar a Inclusão"));
    c->cxButton1->setEnabled(true);
    c->documentoBotao->setEnabled(true);
    ui::connectGuarded(c->cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(c->documentoBotao, &QPushButton::clicked, this,
                       [this] { documentoPropertiesButtonClick(); });
}

void TAcoesCabecalhoVenda::documentoPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("os");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome_cliente");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome_cliente, emissao")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Cliente"),
                                       QStringLiteral("Emissão")};
    p.GridPesquisa.NumeroColunas = 0;
    p.TituloPesquisa = QStringLiteral("Pesquisa De O.S");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = &tela_;
    // Only a refused order returns early and leaves the focus alone; a cancelled search or a
    // result without a code still moves it to the product grid. The code is read by column name,
    // so "codigo" must stay among the selected columns.
    if (p.Execute())
        if (const auto codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")))
            if (!DocumentoEscolhido(*codigo))
                return;
    tela_.Produtos->Grid()->setFocus();
}

bool TAcoesCabecalhoVenda::DocumentoEscolhido(qint64 codigo) {
    // Checked before anything is set, so a refused order leaves both the shown document and the
    // stored header as they were.
    if (DocumentoJaVendido(tela_.Conexao(), codigo)) {
        Alerta(QString::fromUtf8(kVendaEfetuada));
        return false;
    }
    tela_.Cabecalho->documento->setText(QString::number(codigo));
    tela_.GravaCabecalho(QStringLiteral("documento"), codigo);
    return true;
}

void TAcoesCabecalhoVenda::cxButton1Click() {
    if (!Pergunta(QString::fromUtf8(kCancelarVenda)))
        return;
    tela_.LimparTabelasTemporarias();
    // Inside an MDI area the parent is the subwindow, and it is closed with the screen in it;
    // otherwise the cast gives null and the screen closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela_.parentWidget()))
        sub->close();
    else
        tela_.close();
}

} // namespace tulvar::pos
