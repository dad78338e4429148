/*
 * Prints the tax profile of the products, NF-e or SAT, for one product or for all. The active-only
 * tick makes sense just for the full list, so two handlers keep it off while a product code is
 * filled in. The company's address line is composed at construction and passed to the report as a
 * parameter of its own.
 */
#include "stock/uFrmRelatorioTributacaoProdutos.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "shell/uFrmMenu.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

using namespace tulvar;

TFrmRelatorioTributacaoProdutos* FrmRelatorioTributacaoProdutos = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmRelatorioTributacaoProdutos::TFrmRelatorioTributacaoProdutos(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(S("Relatório de Tributação dos Produtos"), S("TECLE F6 PARA PESQUISAR!"),
                              parent, conexao) {
    setObjectName(S("FrmRelatorioTributacaoProdutos"));
    produto = campoCodigo(S("codigo"), S("nome"), S("produtos"), S("Pesquisa De Produtos"), S("Produto"));
    auto* caixa = new QGroupBox(S("Escolha uma Opção "), this);
    caixa->setObjectName(S("Opcao"));
    auto* h = new QHBoxLayout(caixa);
    Opcao = new QButtonGroup(caixa);
    for (const char* t : {"Perfil NFE", "Perfil SAT"}) {
        auto* b = new QRadioButton(S(t), caixa);
        // Ids follow the order of insertion, 0 for "Perfil NFE" and 1 for "Perfil SAT";
        // confirmarClick relies on them.
        b->setObjectName(S("Opcao%1").arg(Opcao->buttons().size()));
        Opcao->addButton(b, int(Opcao->buttons().size()));
        h->addWidget(b);
    }
    Opcao->button(0)->setChecked(true);
    grade->addWidget(caixa, linha++, 0, 1, 4);
    ProdutosAtivos = new QCheckBox(S("Apenas os Produtos Ativos"), this);
    ProdutosAtivos->setObjectName(S("ProdutosAtivos"));
    grade->addWidget(ProdutosAtivos, linha++, 0, 1, 4);
    // One product chosen is listed whatever its state: the tick would say otherwise.
    ui::connectGuarded(ProdutosAtivos, &QCheckBox::toggled, this, [this](bool on) {
        // Undoes a tick made while a product is chosen. The nested toggled signal arrives with on
        // false and ends there.
        if (on && !produto->vazio())
            ProdutosAtivos->setChecked(false);
    });
    ui::connectGuarded(produto->codigo, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The opposite order: a code entered after the tick clears it. Emptying the code does not
        // bring the tick back, and blanks alone leave it as it is.
        if (!t.trimmed().isEmpty())
            ProdutosAtivos->setChecked(false);
    });
    // Without the main window Endereco stays empty. The result reads "EndEmpresa, BairroEmpresa -
    // CEP:  CepEmpresa CidadeEmpresa/EstadoEmpresa"; later changes to the company data do not
    // reach a window already open.
    if (FrmMenu) {
        const TDadosAdicionais& d = FrmMenu->ConfigSistema.DadosAdicionais;
        Endereco = d.EndEmpresa + S(",") + S(" ") + d.BairroEmpresa + S(" - CEP: ") + S(" ") + d.CepEmpresa +
                   S(" ") + d.CidadeEmpresa + S("/") + d.EstadoEmpresa;
    }
    conclui();
}

TFrmRelatorioTributacaoProdutos::~TFrmRelatorioTributacaoProdutos() {
    ui::markClosing(this);
    if (FrmRelatorioTributacaoProdutos == this)
        FrmRelatorioTributacaoProdutos = nullptr;
}

void TFrmRelatorioTributacaoProdutos::confirmarClick() {
    db::Result linhas = estoque::LeTributacaoProdutos(conexao(), produto->Codigo(),
                                                      Opcao->checkedId() == 1 ? estoque::TPerfilFiscal::Sat
                                                                              : estoque::TPerfilFiscal::NFe,
                                                      ProdutosAtivos->isChecked());
    report::Report r = estoque::RelatorioTributacaoProdutos();
    parametros(r, QString(), S("RELATÓRIO DE TRIBUTAÇÃO DOS PRODUTOS"));
    r.setParam(S("Pendereco"), Endereco);
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}
