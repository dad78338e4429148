/*
 * Runs a search window that queries again whenever the text of its search box changes. The
 * constructor builds the top panel and hands it to the base window, which brings the grid and the
 * buttons. The caller has to bind a query and fill in the table, column and filter fields; until a
 * query is bound, typing does nothing.
 */
#include "shell/uFrmPesquisaSimples.h"

#include "platform/ui/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFrmPesquisaSimples* FrmPesquisaSimples = nullptr;

TFrmPesquisaSimples::TFrmPesquisaSimples(QWidget* parent) : TFrmPesquisaComum(parent, 701, 337) {
    setObjectName(QStringLiteral("FrmPesquisaSimples"));
    auto* topo = new QWidget(this);
    auto* l = new QHBoxLayout(topo);
    l->setContentsMargins(0, 0, 0, 0);
    TextoDescricao = new QLabel(QStringLiteral("Pesquisar Por"), topo);
    TextoDescricao->setObjectName(QStringLiteral("TextoDescricao"));
    ChavePesquisa = new QLineEdit(topo);
    ChavePesquisa->setObjectName(QStringLiteral("ChavePesquisa"));
    ComoMaiusculas(ChavePesquisa);
    l->addWidget(TextoDescricao);
    l->addWidget(ChavePesquisa, 1);
    ColocaPainelSuperior(topo);
    setTabOrder(ChavePesquisa, confirmar);
    setTabOrder(confirmar, cancelar);
    setTabOrder(cancelar, Grid);
    tulvar::ui::connectGuarded(ChavePesquisa, &QLineEdit::textChanged, this,
                               &TFrmPesquisaSimples::ChavePesquisaChange);
    LigaTeclas();
}

TFrmPesquisaSimples::~TFrmPesquisaSimples() {
    tulvar::ui::markClosing(this);
    // Another window of this type may have taken the global since, so only the one it points to
    // clears it.
    if (FrmPesquisaSimples == this)
        FrmPesquisaSimples = nullptr;
}

void TFrmPesquisaSimples::FormShow() {
    ChavePesquisa->setFocus();
}

void TFrmPesquisaSimples::ChavePesquisaChange() {
    if (!Tabela)
        return;
    // Closing comes before the new statement is built, so an error leaves the query closed and not
    // on the rows of an earlier text.
    Tabela->Close();
    tulvar::ui::guarded([this] {
        const TConsultaPesquisa c =
            ConsultaSimples(ColunasSelect, NomeTabelaPesquisa, FiltrarPesquisa, ParametrosFiltro,
                            NomeColunaPesquisa, ChavePesquisa->text());
        Tabela->SetSQL(c.SQL, c.Params);
        Tabela->Open();
    });
}
