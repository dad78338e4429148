/*
 * Offers two product reports in one window, each in its own checkable box: stock below a limit,
 * and products received in a period but not sold. Ticking one box unticks the other, and
 * confirmarClick picks the report from the state of Negativos. Both reports share one layout
 * builder, whose flag tells them apart, and both print a count line as a parameter besides the
 * rows.
 */
#include "stock/uFrmRelatorioProdutosNegativos.h"

#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace tulvar;

TFrmRelatorioProdutosNegativos* FrmRelatorioProdutosNegativos = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmRelatorioProdutosNegativos::TFrmRelatorioProdutosNegativos(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(S("Relatório Produtos"), QString(), parent, conexao) {
    setObjectName(S("FrmRelatorioProdutosNegativos"));
    Negativos = new QGroupBox(S("Relatório de Produtos Negativos"), this);
    Negativos->setObjectName(S("Negativos"));
    Negativos->setCheckable(true);
    Negativos->setChecked(true);
    auto* gn = new QGridLayout(Negativos);
    Tipo = new QButtonGroup(Negativos);
    for (const char* t : {"Produtos Negativos", "Digitar Valor"}) {
        auto* b = new QRadioButton(S(t), Negativos);
        // The group's size before the insertion serves as name suffix, column and id, so the first
        // button gets 0 and the second 1. The id 1, "Digitar Valor", is what the toggle handler
        // and negativos() test, so the order of the captions matters.
        b->setObjectName(S("Tipo%1").arg(Tipo->buttons().size()));
        gn->addWidget(b, 0, int(Tipo->buttons().size()));
        Tipo->addButton(b, int(Tipo->buttons().size()));
    }
    Tipo->button(0)->setChecked(true);
    qtd = new TEditorValor("qtd", Negativos);
    TLimitesValor limites;
    limites.casas = 3;
    limites.comSinal = true;
    // An empty quantity is accepted by the editor; negativos() refuses it when the report is asked
    // for.
    limites.vazio = true;
    limites.maximo = Decimal(99999999999, 3);
    qtd->DefineLimites(limites);
    // Matches the first button, ticked above before idToggled is connected, so the handler has not
    // run for it.
    qtd->setEnabled(false);
    gn->addWidget(new QLabel(S("Quantidade"), Negativos), 1, 1);
    gn->addWidget(qtd, 2, 1);
    grade->addWidget(Negativos, linha++, 0, 1, 4);

    NaoVendidos = new QGroupBox(S("Relatório de Produtos não Vendidos por Periodo"), this);
    NaoVendidos->setObjectName(S("NaoVendidos"));
    NaoVendidos->setCheckable(true);
    NaoVendidos->setChecked(false);
    grade->addWidget(NaoVendidos, linha++, 0, 1, 4);
    campoPeriodo(NaoVendidos);

    // The two boxes exclude each other.
    ui::connectGuarded(Negativos, &QGroupBox::toggled, this, [this](bool on) {
        // Only ticking acts. The setChecked(false) below fires the other box's handler with on
        // false, which does nothing, so the two cannot call each other endlessly.
        if (on)
            NaoVendidos->setChecked(false);
    });
    ui::connectGuarded(NaoVendidos, &QGroupBox::toggled, this, [this](bool on) {
        if (on)
            Negativos->setChecked(false);
    });
    ui::connectGuarded(Tipo, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of button signals twice, once for the button released and once for the one
        // pressed; only the second counts.
        if (!on)
            return;
        qtd->setEnabled(id == 1);
        if (id == 1)
            qtd->setFocus();
    });
    conclui();
}

TFrmRelatorioProdutosNegativos::~TFrmRelatorioProdutosNegativos() {
    ui::markClosing(this);
    if (FrmRelatorioProdutosNegativos == this)
        FrmRelatorioProdutosNegativos = nullptr;
}

void TFrmRelatorioProdutosNegativos::confirmarClick() {
    if (Negativos->isChecked())
        negativos();
    else
        naoVendidos();
}

void TFrmRelatorioProdutosNegativos::negativos() {
    Decimal limite;
    if (Tipo->checkedId() == 1) {
        // A typed quantity has to pass Conclui() before Vazio() and Valor() are read. With
        // "Produtos Negativos" chosen this block is skipped and limite keeps its default value.
        if (!qtd->Conclui())
            return;
        if (qtd->Vazio()) {
            Alerta(S("Digite Algum Valor!"));
            qtd->setFocus();
            return;
        }
        limite = estoque::LimiteDigitado(qtd->Valor());
    }
    db::Result linhas = estoque::LeProdutosNegativos(conexao(), limite);
    report::Report r = estoque::RelatorioProdutosNegativos(false);
    parametros(r, QString(), S("Relatório De Pordutos Negativos"));
    // The count is taken from linhas before bind() moves the rows away; swapping these two steps
    // would count a moved-from result.
    r.setParam(S("Ptotal"), estoque::ContagemNegativos(linhas.rows()));
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}

void TFrmRelatorioProdutosNegativos::naoVendidos() {
    const auto p = periodo();
    if (!p)
        return;
    db::Result linhas = estoque::LeProdutosNaoVendidos(conexao(), p->de, p->ate);
    report::Report r = estoque::RelatorioProdutosNegativos(true);
    parametros(r, estoque::ObsPeriodo(p->de, p->ate),
               S("Relatório De Produtos Não Vendidos, com Entrada Por Periodo"));
    r.setParam(S("Ptotal"), estoque::ContagemNaoVendidos(linhas.rows()));
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}
