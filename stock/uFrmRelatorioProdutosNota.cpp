/*
 * Prints the NF-e items of a period by product group, for one group or for all. The constructor
 * fills the group list from the database once, so groups created later appear only in a new
 * window. confirmarClick checks the dates, reads the rows and prints them, unless there are none.
 */
#include "stock/uFrmRelatorioProdutosNota.h"

#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace tulvar;

TFrmRelatorioProdutosNota* FrmRelatorioProdutosNota = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmRelatorioProdutosNota::TFrmRelatorioProdutosNota(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(S("Relatório de Produtos NFe"), QString(), parent, conexao) {
    setObjectName(S("FrmRelatorioProdutosNota"));
    lista_grupo = new QComboBox(this);
    lista_grupo->setObjectName(S("lista_grupo"));
    // The first, empty item: every group.
    lista_grupo->addItem(QString());
    // this-> is needed: the constructor's parameter conexao hides the method of the same name.
    const db::Result g = this->conexao().exec(S("select nome from grupo order by nome, codigo"));
    for (int i = 0; i < g.rows(); ++i)
        lista_grupo->addItem(g.text(i, 0));
    grade->addWidget(new QLabel(S("Grupo"), this), linha, 0);
    grade->addWidget(lista_grupo, linha + 1, 0, 1, 4);
    // The label takes one row and the list the next: with linha at 2 they use rows 2 and 3, and
    // the period starts at 4.
    linha += 2;
    campoPeriodo();
    conclui();
}

TFrmRelatorioProdutosNota::~TFrmRelatorioProdutosNota() {
    ui::markClosing(this);
    if (FrmRelatorioProdutosNota == this)
        FrmRelatorioProdutosNota = nullptr;
}

void TFrmRelatorioProdutosNota::confirmarClick() {
    // The first field without a valid date gets the focus, "de" before "ate"; past the loop both
    // dates hold a value.
    for (QLineEdit* e : {de, ate})
        if (!data(e)) {
            Alerta(S("Informe a Data"));
            e->setFocus();
            return;
        }
    const QDate inicio = *data(de), fim = *data(ate);
    const std::optional<QString> grupo =
        lista_grupo->currentIndex() > 0 ? std::optional<QString>(lista_grupo->currentText()) : std::nullopt;
    db::Result linhas = estoque::LeProdutosNotaGrupo(conexao(), grupo, inicio, fim);
    if (linhas.isEmpty()) {
        Alerta(S("Nenhum Registro encontrado!"));
        return;
    }
    report::Report r = estoque::RelatorioProdutosNotaGrupo();
    parametros(r, estoque::ObsPeriodo(inicio, fim), S("Relatório De Produtos Por Grupo"));
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}
