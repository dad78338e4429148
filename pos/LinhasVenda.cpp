/*
 * Adds and removes the lines of a sale from two buttons of the sale screen. A click looks at the
 * current tab to choose between services and products, and free functions that take the screen's
 * connection and tables change the stored lines. The page's model is then reloaded before any
 * cursor is placed, because the grid shows the model's rows and not the stored ones. A deletion
 * ends by having the screen total the sale again.
 */
#include "pos/LinhasVenda.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/InicioVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/RegrasClienteVenda.h"
#include "pos/RegrasLinhasVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tulvar::pos {

namespace {
const int kPaginaProdutos = 0;
const int kPaginaServicos = 1;

// Puts the grid's cursor on the line with that key, in the column named.
void PoeNaLinha(TPaginaGradeVenda* pagina, qint64 pk, const QString& coluna) {
    TModeloGradeVenda* m = pagina->Modelo();
    // The line just inserted is not among the model's rows until this reload, so the search below
    // has to come after it.
    m->Recarrega();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->pk(i) == pk) {
            // A negative answer from coluna() becomes column 0, since an index with a negative
            // column is invalid and would leave the grid without a current cell.
            pagina->Grid()->setCurrentIndex(m->index(i, std::max(0, m->coluna(coluna))));
            break;
        }
}

// The focused line's key, 0 when there is none.
qint64 LinhaFocada(TPaginaGradeVenda* pagina, int& linha) {
    const QModelIndex i = pagina->Grid()->currentIndex();
    linha = i.isValid() ? i.row() : -1;
    return linha >= 0 ? pagina->Modelo()->pk(linha) : 0;
}
} // namespace

// The screen is the QObject parent and deletes this object; its Barra must already exist here, as
// the constructor connects to its buttons.
TLinhasVenda::TLinhasVenda(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    ui::connectGuarded(tela_.Barra->Incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(tela_.Barra->Excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    tela_.Barra->Incluir->setEnabled(true);
    tela_.Barra->Excluir->setEnabled(true);
}

void TLinhasVenda::incluirClick() {
    QTabWidget* pg = tela_.pgProdutoseServicos;
    if (pg->currentIndex() == kPaginaServicos) {
        const qint64 pk = IncluiLinhaServico(tela_.Conexao(), tela_.Tabelas());
        PoeNaLinha(tela_.Servicos, pk, QStringLiteral("GridTmpVendas6_codigo_servico"));
        tela_.Servicos->Grid()->setFocus();
        return;
    }
    // Reached from any page but the services, so the products must be brought to the front before
    // their grid takes the new line and its editing.
    pg->setCurrentIndex(kPaginaProdutos);
    const qint64 pk = IncluiLinhaProduto(tela_.Conexao(), tela_.Tabelas());
    PoeNaLinha(tela_.Produtos, pk, QStringLiteral("GridTmpVendas2_codigo_produto"));
    tela_.Produtos->EditaColuna(QStringLiteral("GridTmpVendas2_codigo_produto"));
}

void TLinhasVenda::excluirClick() {
    if (tela_.pgProdutoseServicos->currentIndex() == kPaginaServicos)
        ExcluiServico();
    else
        ExcluiProduto();
}

void TLinhasVenda::ExcluiServico() {
    int linha = -1;
    const qint64 pk = LinhaFocada(tela_.Servicos, linha);
    // The key is tested first, so that no question appears when nothing is focused.
    if (pk <= 0 || !Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    ExcluiLinhaServico(tela_.Conexao(), tela_.Tabelas(), pk);
    tela_.Servicos->Modelo()->Recarrega();
    tela_.TotalizaVenda();
}

void TLinhasVenda::ExcluiProduto() {
    int linha = -1;
    const qint64 pk = LinhaFocada(tela_.Produtos, linha);
    if (pk <= 0)
        return;
    TModeloGradeVenda* m = tela_.Produtos->Modelo();
    TExclusaoProduto e;
    e.pk = pk;
    // A line still without a product is only the place of one: it goes without a question and
    // leaves nothing in the log.
    if (!m->valor(linha, QStringLiteral("codigo_produto")).trimmed().isEmpty()) {
        if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
            return;
        // The flag arrives as text, and both spellings of true count; any other text, empty
        // included, skips the second question.
        const QString condicional = m->valor(linha, QStringLiteral("puxou_condicional")).trimmed();
        if (condicional == u"t" || condicional == u"true")
            e.devolverCondicional =
                tela_.perguntaSim(QStringLiteral("Deseja Marcar este Produto como devolvido no Condicional"));
    }
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    e.codigoCliente = CodigoDigitado(c->codigo_cliente->text()).value_or(0);
    e.codigoVendedor = CodigoDigitado(c->codigo_vendedor->text());
    e.nomeVendedor = c->nome_vendedor->text();
    e.usuario = tela_.Menu().UserControl().NomeUsuarioAtual();
    e.estacao = tela_.Tabelas().estacao().toInt();
    e.hoje = Clock::today();
    ExcluiLinhaProduto(tela_.Conexao(), tela_.Tabelas(), e);
    m->Recarrega();
    // The cursor stays at the same position or moves to the new last row: deleting row 4 of 5 rows
    // (0 to 4) leaves 4, and min(4, 3) gives row 3.
    if (m->rowCount() > 0)
        tela_.Produtos->Grid()->setCurrentIndex(m->index(std::min(linha, m->rowCount() - 1), 0));
    tela_.TotalizaVenda();
}

} // namespace tulvar::pos
