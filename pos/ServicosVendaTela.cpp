/*
 * Connects the services grid of the sale screen to the rules that write the service lines. The
 * constructor registers a handler for the code, value and quantity cells, gives the code column a
 * lookup delegate and starts listening to the grid's events. An edit reaches its handler with the
 * row number, the handler calls a rule with that row's pk, and Apos shows the totals, rereads the
 * grid and puts the current cell back. The lookup button and F6 share one path, which fills the
 * line and then opens its value for typing.
 */
#include "pos/ServicosVendaTela.h"

#include "platform/ui/Guard.h"
#include "pos/DelegadoPesquisaVenda.h"
#include "pos/LinhaVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/RegrasLinhasVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace tulvar::pos {

namespace {

// The model knows its columns by these names; they serve to register the handlers and to find a
// cell again after a reread.
const QString kCodigo = QStringLiteral("GridTmpVendas6_codigo_servico");
const QString kValor = QStringLiteral("GridTmpVendas6_valor");
const QString kQtd = QStringLiteral("GridTmpVendas6_qtd");

} // namespace

// The window is also the QObject parent, so this object does not outlive the window that tela_
// refers to. The services page and its model must already exist when it is built.
TServicosVendaTela::TServicosVendaTela(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    TModeloGradeVenda* m = Pagina().Modelo();
    m->defineTratador(
        kCodigo,
        [this](int l, const QString& t) {
            GridServicosDBTableView1codigo_servicoPropertiesEditValueChanged(l, t);
        },
        true);
    m->defineTratador(kValor, [this](int l, const QString& t) {
        GridServicosDBTableView1valorPropertiesEditValueChanged(l, t);
    });
    m->defineTratador(kQtd, [this](int l, const QString& t) {
        GridServicosDBTableView1qtdPropertiesEditValueChanged(l, t);
    });
    TTabelaVenda* g = Pagina().Grid();
    g->setItemDelegateForColumn(
        m->coluna(kCodigo),
        new TDelegadoPesquisaVenda([this] { GridServicosDBTableView1codigo_servicoPropertiesButtonClick(); },
                                   this, this));
    g->installEventFilter(this);
}

TPaginaServicosVenda& TServicosVendaTela::Pagina() const {
    return *tela_.Servicos;
}

TParametrosServico TServicosVendaTela::Parametros() const {
    // Read afresh for each rule call, so a change of mode, business or table number counts from
    // the next edit on.
    return {tela_.ModoArredondar.trimmed(), tela_.TipoNegocio(), tela_.NumeroMesa};
}

void TServicosVendaTela::Apos(const TResultadoServico& r, int linha, const QString& coluna) {
    // Without totals the rule wrote nothing, and the figures on screen stay.
    if (r.totais)
        tela_.MostraTotais(*r.totais);
    TModeloGradeVenda* m = Pagina().Modelo();
    // The reread comes before the index is built, because it may change the rows; the row number
    // is therefore checked against the new count.
    m->Releia();
    if (linha >= 0 && linha < m->rowCount()) {
        const QModelIndex i = m->index(linha, m->coluna(coluna));
        // A cell that is already current is left alone, so no needless change of the current cell
        // is announced.
        if (Pagina().Grid()->currentIndex() != i)
            Pagina().Grid()->setCurrentIndex(i);
    }
}

void TServicosVendaTela::GridServicosDBTableView1codigo_servicoPropertiesEditValueChanged(
    int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    // The row may have gone since the edit began. Blank text is dropped here, before any statement
    // or reread.
    if (linha < 0 || linha >= m->rowCount() || texto.trimmed().isEmpty())
        return;
    // When the alert runs, the rule has already emptied the line; rereading first lets the user
    // see that behind the message.
    const TResultadoServico r = EntraCodigoServico(tela_.Conexao(), tela_.Tabelas(), m->pk(linha), texto,
                                                   Parametros(), [this](const QString& t) {
                                                       Pagina().Modelo()->Releia();
                                                       Alerta(t);
                                                   });
    Apos(r, linha, kCodigo);
}

void TServicosVendaTela::GridServicosDBTableView1codigo_servicoPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("servicos");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome, valor, custo, aliquota")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Serviços")};
    p.GridPesquisa.NumeroColunas = 0;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Serviços");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = &tela_;
    TModeloGradeVenda* m = Pagina().Modelo();
    // The callback can add a service line, so the row to fill is the one returned in the choice,
    // not the one that was current before the search.
    const auto e = EscolheNaPesquisa(p, Pagina().Grid(), m,
                                     [this] { IncluiLinhaServico(tela_.Conexao(), tela_.Tabelas()); });
    if (!e)
        return;
    const int linha = e->linha;
    TServicoEscolhido s;
    s.codigo = e->codigo;
    s.nome = p.ResultadoPesquisa().FieldText(QStringLiteral("nome"));
    s.aliquota = p.ResultadoPesquisa().FieldText(QStringLiteral("aliquota")).trimmed();
    s.custo = p.ResultadoPesquisa().FieldDecimal(QStringLiteral("custo"));
    s.valor = p.ResultadoPesquisa().FieldDecimal(QStringLiteral("valor"));
    // The pk is read only now, from the row the choice returned. Apos then makes the value cell
    // current, ready for the deferred step below.
    Apos(ServicoEscolhido(tela_.Conexao(), tela_.Tabelas(), m->pk(linha), s, Parametros()), linha, kValor);
    // The value is typed next, once the lookup's window has gone.
    QTimer::singleShot(0, this, [this] {
        // This runs later from the event loop, outside the handler that scheduled it, so it
        // carries its own guard. The value cell is opened only if the column can be edited at that
        // moment.
        ui::guarded([this] {
            if (Pagina().Modelo()->definicao(Pagina().Modelo()->coluna(kValor)).editavel)
                Pagina().EditaColuna(kValor);
        });
    });
}

void TServicosVendaTela::GridServicosDBTableView1valorPropertiesEditValueChanged(int linha,
                                                                                 const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    // The reread in Apos shows what the rule stored, not what was typed: an entry of -5 comes back
    // as 0.
    Apos(AlteraValorServico(tela_.Conexao(), tela_.Tabelas(), m->pk(linha),
                            ValorDigitado(texto, QStringLiteral("Valor")), Parametros()),
         linha, kValor);
}

void TServicosVendaTela::GridServicosDBTableView1qtdPropertiesEditValueChanged(int linha,
                                                                               const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    // Here an entry of 0 comes back as 1, the rule's fallback for a quantity.
    Apos(AlteraQtdServico(tela_.Conexao(), tela_.Tabelas(), m->pk(linha),
                          ValorDigitado(texto, QStringLiteral("QTD")), Parametros()),
         linha, kQtd);
}

bool TServicosVendaTela::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F6 counts only without modifiers and on the code column; on other cells it goes on to
        // the grid as an ordinary key.
        if (k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier && Pagina().ColunaAtual() == kCodigo) {
            ui::guarded([this] { GridServicosDBTableView1codigo_servicoPropertiesButtonClick(); });
            // Returning true consumes the key, so the grid does not handle it a second time.
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace tulvar::pos
