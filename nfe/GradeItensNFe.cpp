/*
 * Runs the item grid of the note editor, one instance for products and another for services. A
 * typed cell is not written by the model: it queues a step that updates the line in nota2 by its
 * key, reads all lines again and puts the cursor back. Lookups and the tax dialogs end in the same
 * reload, so the grid shows what the database holds. The event filter adds the keyboard and mouse
 * handling, and a flag keeps cursor moves made by the code from counting as the user's.
 */
#include "nfe/GradeItensNFe.h"

#include "nfe/ImpostosNFe.h"
#include "nfe/ItensNFe.h"
#include "nfe/PaginasNFe.h"
#include "nfe/PesquisaPerfilFiscal.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using namespace tulvar;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Names of the two button columns. Their text is supplied by the presentation step, and the click
// and key handling recognises the columns by these names.
const QString kImpostos = QStringLiteral("impostos");
const QString kOutros = QStringLiteral("outros");

// The order of the columns is part of the behaviour: the cursor steps two columns on after a code
// or quantity, goes from the total to the profile, and starts a new line on leaving the taxes.
QList<ui::ResultModel::Column> ColunasProdutos() {
    return {{S("codigo_produto"), S("Código")},
            {S("nome_produto"), S("Produto")},
            {S("un"), S("UN")},
            {S("valor_un"), S("Valor Un.")},
            {S("qtd"), S("QTD")},
            {S("valor_total"), S("Valor Total")},
            {S("codigo_cfop"), S("Perfil")},
            {S("cfop"), S("CFOP")},
            {S("ncm"), S("NCM")},
            {S("cest"), S("CEST")},
            {kImpostos, S("Impostos")},
            {kOutros, S("Outros")}};
}
QList<ui::ResultModel::Column> ColunasServicos() {
    return {{S("codigo_produto"), S("Código")},
            {S("nome_produto"), S("Produto")},
            {S("valor_un"), S("Valor Un.")},
            {S("qtd"), S("QTD")},
            {S("valor_total"), S("Valor Total")},
            {S("codigo_cfop"), S("Perfil")},
            {S("cfop"), S("CFOP")},
            {S("ncm"), S("NCM")},
            {kImpostos, S("Impostos")},
            {S("codigo_servico"), S("Cód. Serviço")}};
}

// Used both for placing the button in a cell editor and for the F6 key, so the two always offer
// the lookup on the same columns. The CEST lookup is for products only.
bool ComPesquisa(const QString& campo, bool servicos) {
    return campo == u"codigo_produto" || campo == u"codigo_cfop" || (!servicos && campo == u"cest");
}

// The cell editor of a lookup column: its button at the end of the text ("Tecle [F6] Para
// Pesquisar"), and the grid's keys on the editor too.
class TDelegadoItensNFe : public TDelegadoLinhas {
public:
    TDelegadoItensNFe(TGradeItensNFe& grade, bool servicos, QObject* pai)
        : TDelegadoLinhas(pai), grade_(grade), servicos_(servicos) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = TDelegadoLinhas::createEditor(pai, o, i);
        auto* e = qobject_cast<QLineEdit*>(w);
        // The cast holds only because this delegate is installed on a grid whose model is a
        // TModeloLinhas.
        const auto* m = static_cast<const TModeloLinhas*>(i.model());
        const QString campo = m->campo(i.column());
        if (e && ComPesquisa(campo, servicos_)) {
            QAction* botao = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
            botao->setToolTip(S("Tecle [F6] Para Pesquisar"));
            TGradeItensNFe* g = &grade_;
            // The editor is the context of the connection, so the handler goes away together with
            // the editor; the name of the field is copied into it.
            ui::connectGuarded(botao, &QAction::triggered, e, [g, campo] {
                if (campo == u"codigo_produto")
                    g->PesquisaCodigo();
                else if (campo == u"codigo_cfop")
                    g->PesquisaPerfil();
                else
                    g->PesquisaCest();
            });
        }
        // Without this filter the keys typed in an open cell would not reach the grid's handler,
        // and F6 would work only while no cell is being edited.
        if (e)
            e->installEventFilter(&grade_);
        return w;
    }

private:
    TGradeItensNFe& grade_;
    bool servicos_;
};

// Blank and invalid are kept apart: blank returns nothing and lets the caller choose a default,
// while a text that is not a number throws and leaves the line unwritten.
std::optional<Decimal> LeNumero(const QString& texto, const char* legenda) {
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseScreenDecimal(texto);
    if (!d)
        throw Failure(S("%1 inválido: %2").arg(QString::fromUtf8(legenda), texto));
    return d;
}

} // namespace

TGradeItensNFe::TGradeItensNFe(QTableView* grade, ui::ResultModel& linhas, TFrmEmitirNFE& janela,
                               bool servicos)
    : QObject(grade), grade_(grade), linhas_(linhas), janela_(janela), servicos_(servicos) {
    linhas_.setColumns(servicos ? ColunasServicos() : ColunasProdutos());
    TModeloLinhas::Passos passos;
    passos.editavel = [this](int, const QString& campo) { return Editavel(campo); };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        Digitado(linha, campo, valor);
    };
    // Nothing returned leaves the cell to the model's own presentation. The service grid draws its
    // Impostos text in the disabled colour because a click on it does nothing there.
    passos.apresenta = [this](int, const QString& campo, int papel) -> std::optional<QVariant> {
        if ((campo == kImpostos || campo == kOutros) && papel == Qt::DisplayRole)
            return campo == kImpostos ? S("Impostos") : S("Outros");
        if (campo == kImpostos && servicos_ && papel == Qt::ForegroundRole)
            return QVariant(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(&linhas_, std::move(passos), this);
    grade_->setModel(modelo_);
    grade_->setItemDelegate(new TDelegadoItensNFe(*this, servicos_, grade_));
    grade_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    grade_->setTabKeyNavigation(true);
    // Both objects are watched because Qt delivers keys and focus changes to the view but mouse
    // events to its viewport.
    grade_->installEventFilter(this);
    grade_->viewport()->installEventFilter(this);
    // Needs the model in place, since the columns are found through it. The starting values are 2
    // decimals for the quantity and 3 for the unit value.
    DefineCasas(2, 3);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    ui::connectGuarded(grade_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& a, const QModelIndex& b) { MudouColuna(a, b); });
}

TGradeItensNFe::~TGradeItensNFe() {
    // Queued work may still be waiting when the grid goes; the recalculation queued on focus loss
    // tests this mark before it touches the window.
    ui::markClosing(this);
}

int TGradeItensNFe::Coluna(const QString& campo) const {
    return modelo_->coluna(campo);
}

// A delegate set for a column takes precedence over the grid's general one, so these three columns
// are edited and shown by the decimal delegate.
void TGradeItensNFe::DefineCasas(int qtd, int valorUn) {
    grade_->setItemDelegateForColumn(Coluna(S("valor_un")), new TDelegadoCasasNFe(valorUn, grade_));
    grade_->setItemDelegateForColumn(Coluna(S("qtd")), new TDelegadoCasasNFe(qtd, grade_));
    grade_->setItemDelegateForColumn(Coluna(S("valor_total")), new TDelegadoCasasNFe(2, grade_));
}

// Nothing can be typed outside edit mode, and the total and the two button columns are closed even
// then. The municipal service code opens only in the service grid.
bool TGradeItensNFe::Editavel(const QString& campo) const {
    if (!janela_.Edicao() || campo == u"valor_total" || campo == kImpostos || campo == kOutros)
        return false;
    return servicos_ || campo != u"codigo_servico";
}

std::optional<qint64> TGradeItensNFe::LinhaAtual() const {
    const QModelIndex i = grade_->currentIndex();
    // The row is also compared with the loaded rows, so a cursor left beyond a shorter result
    // counts as no line.
    if (!i.isValid() || i.row() >= linhas_.rowCount())
        return std::nullopt;
    return linhas_.integer(i.row(), linhas_.fieldIndex(S("pk")));
}

// Reads the lines again and puts the cursor on the line `foca`, or on the line it was on. If that
// key is gone the old row number is used, cut to the last row: row 4 of a list that now has 4 rows
// becomes row 3. An empty `campo` keeps the column.
void TGradeItensNFe::Releia(std::optional<qint64> foca, const QString& campo) {
    auto& r = janela_.Registro();
    r.MarcaLinhasAlteradas();
    const QModelIndex antes = grade_->currentIndex();
    // Taken before the new result replaces the rows, because afterwards the old row number may
    // point to another line.
    const auto chave = foca ? foca : LinhaAtual();
    // The reload moves the cursor by itself, and MudouColuna would take that for a move by the
    // user. The small struct clears the flag on every way out, including a query that throws.
    relendo_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{relendo_};
    linhas_.setResult(r.Conexao().exec(
        S("select * from nota2 where numero = :nNum and loja = :wL and p_s = :pPS order by pk"),
        {{S("nNum"), r.Numero() ? QVariant(*r.Numero()) : QVariant()},
         {S("wL"), r.Loja()},
         {S("pPS"), servicos_ ? S("S") : S("P")}}));
    linhas_.fetchAll();
    // With no rows at all this gives -1, and the cursor is then not placed.
    int linha = antes.isValid() ? qMin(antes.row(), linhas_.rowCount() - 1) : linhas_.rowCount() - 1;
    if (chave)
        for (int i = 0; i < linhas_.rowCount(); ++i)
            if (linhas_.integer(i, linhas_.fieldIndex(S("pk"))) == chave)
                linha = i;
    const int coluna = campo.isEmpty() ? qMax(0, antes.column()) : qMax(0, Coluna(campo));
    if (linha >= 0)
        grade_->setCurrentIndex(modelo_->index(linha, coluna));
    grade_->resizeColumnsToContents();
}

// Moves to a column of the current row and opens it for typing when the model allows. The move is
// made under the reload flag, so it does not set off the steps tied to changing column.
void TGradeItensNFe::AbreCelula(const QString& campo) {
    const QModelIndex atual = grade_->currentIndex();
    if (!atual.isValid())
        return;
    const QModelIndex i = modelo_->index(atual.row(), Coluna(campo));
    grade_->setFocus();
    relendo_ = true;
    grade_->setCurrentIndex(i);
    relendo_ = false;
    if (modelo_->flags(i) & Qt::ItemIsEditable)
        grade_->edit(i);
}

void TGradeItensNFe::Digitado(int linha, const QString& campo, const QVariant& valor) {
    // The line's key is carried into the queued step rather than its row, which may hold another
    // line by the time the step runs.
    const auto pk = linhas_.integer(linha, linhas_.fieldIndex(S("pk")));
    if (!pk)
        return;
    // What the cell does runs once its editor has let go of it: a message box or a reload inside
    // the editor's commit would pull the cell from under it.
    const QString texto = valor.toString();
    QTimer::singleShot(0, this, ui::guard([this, p = *pk, campo, texto] { Passo(p, campo, texto); }, this));
}

// Columns with consequences, such as filling in a product or loading a profile, go to their own
// method; what is left is written straight to the column.
void TGradeItensNFe::Passo(qint64 pk, const QString& campo, const QString& texto) {
    auto& r = janela_.Registro();
    if (campo == u"codigo_produto")
        return Codigo(pk, texto);
    if (campo == u"codigo_cfop")
        return Perfil(pk, texto);
    if (campo == u"qtd")
        return Quantidade(pk, texto);
    if (campo == u"valor_un")
        return ValorUn(pk, texto);
    if (campo == u"cest") {
        nfe::DefineCestLinha(r.Conexao(), r.Loja(), pk, texto.trimmed());
        return Releia(pk);
    }
    // The other cells keep what was typed.
    QVariant v = texto;
    // CFOP is stored as a number, so the text is converted first; a blank cell stores null.
    if (campo == u"cfop") {
        const auto d = LeNumero(texto, "CFOP");
        v = d ? QVariant::fromValue(*d) : QVariant();
    }
    // A column name cannot be a bound parameter, so it is put into the statement through
    // db::identifier, while the value and the keys stay parameters.
    r.Conexao().exec(S("update nota2 set ") + db::identifier(campo) +
                         S(" = :v where pk = :wPk and loja = :wL"),
                     {{S("v"), v}, {S("wPk"), pk}, {S("wL"), r.Loja()}});
    Releia(pk);
    grade_->setFocus();
}

// Fills the line from a typed product or service code. A blank code changes nothing; an unknown
// one clears the product from the line, tells the user and opens the cell again. When a profile
// comes with the code the taxes are worked out at once.
void TGradeItensNFe::Codigo(qint64 pk, const QString& texto) {
    if (texto.trimmed().isEmpty())
        return;
    auto& r = janela_.Registro();
    auto& c = r.Conexao();
    if (servicos_) {
        const auto s = nfe::LeServicoNFe(c, texto);
        if (!s) {
            nfe::LimpaProdutoDaLinha(c, r.Loja(), pk);
            // Reloaded before the message and the reopening, because AbreCelula works on the
            // current row, which Releia puts on this line.
            Releia(pk);
            Alerta(S("Serviço não Encontrado"));
            return AbreCelula(S("codigo_produto"));
        }
        // The last argument is true for a typed code and false in the lookup, where the line keeps
        // its municipal service code.
        nfe::PoeServicoNaLinha(c, r.Loja(), pk, *s, true);
        Releia(pk);
        if (s->perfil)
            return PassoPerfil(pk, S("codigo_produto"));
        return grade_->setFocus();
    }
    const auto p = nfe::LeProdutoNFe(c, texto);
    if (!p) {
        nfe::LimpaProdutoDaLinha(c, r.Loja(), pk);
        Releia(pk);
        Alerta(S("Produto não Encontrado"));
        return AbreCelula(S("codigo_produto"));
    }
    // The rule starts from the product's own profile and also receives the customer, passed as
    // null when none has been chosen. Its result, not the product's profile, goes to the line.
    const auto perfil = nfe::PerfilPorRegra(c, p->perfil,
                                            janela_.codigo_cliente->text().trimmed().isEmpty()
                                                ? QVariant()
                                                : QVariant(janela_.codigo_cliente->text().trimmed()));
    nfe::PoeProdutoNaLinha(c, r.Loja(), pk, *p, perfil, janela_.tipo->currentText());
    Releia(pk);
    if (perfil)
        return PassoPerfil(pk, S("codigo_produto"));
    grade_->setFocus();
}

// Works out the line's taxes again, reloads, and moves the cursor two columns past the edited one,
// stopping at the last. From the product code (column 0) it lands on UN in the product grid; from
// the quantity (4) it lands on the profile (6), passing over the total.
void TGradeItensNFe::PassoPerfil(qint64 pk, const QString& editado) {
    auto& r = janela_.Registro();
    nfe::AtualizaImpostos(r.Conexao(), r.Loja(), pk);
    const int coluna = Coluna(editado);
    Releia(pk);
    const QModelIndex atual = grade_->currentIndex();
    if (atual.isValid())
        grade_->setCurrentIndex(modelo_->index(atual.row(), qMin(coluna + 2, modelo_->columnCount() - 1)));
    grade_->setFocus();
}

void TGradeItensNFe::Perfil(qint64 pk, const QString& texto) {
    auto& r = janela_.Registro();
    auto& c = r.Conexao();
    const QString t = texto.trimmed();
    // A cleared profile does not stay empty: the line gets profile 1, and the cell is opened again
    // so that the user can choose another.
    if (t.isEmpty()) {
        nfe::DefinePerfilDaLinha(c, r.Loja(), pk, 1);
        Releia(pk);
        Alerta(S("Favor Informar o Perfil"));
        return AbreCelula(S("codigo_cfop"));
    }
    bool inteiro = false;
    // Anything but a whole number fails here, "12a" or "1,5" for instance, and is reported the
    // same way as a profile that does not exist.
    const qint64 n = t.toLongLong(&inteiro);
    if (!inteiro) {
        // The line keeps the profile it had.
        Releia(pk);
        Alerta(S("Perfil Não Encontrado !"));
        return AbreCelula(S("codigo_cfop"));
    }
    if (!nfe::CarregaPerfilNaLinha(c, r.Loja(), pk, n, !servicos_)) {
        Releia(pk);
        Alerta(S("Perfil Não Encontrado !"));
        return AbreCelula(S("codigo_cfop"));
    }
    Releia(pk);
    grade_->setFocus();
}

void TGradeItensNFe::Quantidade(qint64 pk, const QString& texto) {
    auto& r = janela_.Registro();
    const auto q = LeNumero(texto, "Quantidade");
    // A blank quantity counts as 1.
    nfe::DefineQtdLinha(r.Conexao(), r.Loja(), pk, q.value_or(Decimal::fromInt(1)));
    Releia(pk);
    const QModelIndex i = grade_->currentIndex();
    // Read after the reload, when the cursor is on the edited line again; without a profile the
    // tax step is skipped and only the totals are redone.
    const bool comPerfil = i.isValid() && !linhas_.isNull(i.row(), linhas_.fieldIndex(S("codigo_cfop")));
    if (servicos_ || !comPerfil) {
        janela_.RecalculaTotais();
        return grade_->setFocus();
    }
    // The profile step before the totals, so that they are taken from the line as it ends.
    PassoPerfil(pk, S("qtd"));
    janela_.RecalculaTotais();
}

void TGradeItensNFe::ValorUn(qint64 pk, const QString& texto) {
    auto& r = janela_.Registro();
    const auto v = LeNumero(texto, "Valor");
    // A blank value is stored as zero. The note's totals are not redone here; they follow when the
    // focus leaves the grid.
    nfe::DefineValorUnLinha(r.Conexao(), r.Loja(), pk, v.value_or(Decimal()));
    Releia(pk);
    grade_->setFocus();
}

// Moves one column to the right within the row; on the last column the cursor stays where it is
// and does not wrap to the next line.
void TGradeItensNFe::Avanca() {
    const QModelIndex i = grade_->currentIndex();
    grade_->setFocus();
    if (!i.isValid() || i.column() + 1 >= modelo_->columnCount())
        return;
    grade_->setCurrentIndex(modelo_->index(i.row(), i.column() + 1));
}

// Gives the product grid its flow for fast typing. Leaving Impostos for another column of the same
// row presses the page's Incluir button, and arriving at the total goes on to the profile. The
// service grid has neither step.
void TGradeItensNFe::MudouColuna(const QModelIndex& atual, const QModelIndex& anterior) {
    if (relendo_ || servicos_ || !atual.isValid())
        return;
    // The names are taken now because the indexes may no longer be valid when the queued step
    // runs.
    const QString novo = modelo_->campo(atual.column());
    const QString deixado = anterior.isValid() ? modelo_->campo(anterior.column()) : QString();
    // What follows moves the cursor again: after this change has been taken by the grid.
    const bool mesmaLinha = anterior.row() == atual.row();
    QTimer::singleShot(0, this,
                       ui::guard(
                           [this, novo, deixado, mesmaLinha] {
                               if (deixado == kImpostos && novo != kImpostos && mesmaLinha) {
                                   if (janela_.PaginaProdutos->Incluir->isEnabled())
                                       janela_.PaginaProdutos->Incluir->click();
                                   return;
                               }
                               if (novo == u"valor_total")
                                   AbreCelula(S("codigo_cfop"));
                           },
                           this));
}

// A search needs the customer first, since the fiscal profile of a product is chosen with the
// customer's code.
bool TGradeItensNFe::TemCliente() {
    if (!janela_.codigo_cliente->text().trimmed().isEmpty())
        return true;
    Alerta(S("Favor Selecione um Cliente"));
    janela_.codigo_cliente->setFocus();
    return false;
}

// An empty grid gets a new line of its own kind, product or service, to receive the choice;
// otherwise the current line is used.
qint64 TGradeItensNFe::LinhaParaPesquisa() {
    if (const auto pk = LinhaAtual())
        return *pk;
    const qint64 pk = janela_.Registro().IncluiLinha(servicos_ ? S("S") : S("P"));
    Releia(pk);
    return pk;
}

void TGradeItensNFe::PesquisaCodigo() {
    if (!janela_.Edicao())
        return;
    AbandonaEdicao(grade_);
    if (!TemCliente())
        return;
    TPesquisaDados p(this);
    p.setConnection(&janela_.Registro().Conexao());
    p.JanelaPai = &janela_;
    if (servicos_) {
        p.TabelaPesquisa.Nome = S("servicos");
        p.TabelaPesquisa.SelectColunas = {S("codigo, nome, codigo_perfil_fiscal, valor, ncm")};
        // Has to match the number of columns in the select list above: 5 for services, 9 for
        // products.
        p.GridPesquisa.NumeroColunas = 5;
    } else {
        p.TabelaPesquisa.Nome = S("produtos");
        p.TabelaPesquisa.SelectColunas = {
            S("codigo, nome, estoque, codigo_perfil_fiscal, un,  preco_vista, preco_prazo, ncm, cest")};
        p.GridPesquisa.NumeroColunas = 9;
    }
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TituloPesquisa = S("Pesquisa De ");
    if (!p.Execute())
        return;
    const QString codigo = p.ResultadoPesquisa().FieldText(S("codigo"));
    // Asked for only after a choice was confirmed, so cancelling the search leaves no empty line
    // behind.
    const qint64 pk = LinhaParaPesquisa();
    auto& r = janela_.Registro();
    if (servicos_) {
        const auto s = nfe::LeServicoNFe(r.Conexao(), codigo);
        if (!s)
            return;
        // The municipal service code stays as it was.
        nfe::PoeServicoNaLinha(r.Conexao(), r.Loja(), pk, *s, false);
        Releia(pk, S("codigo_produto"));
        if (s->perfil)
            PassoPerfil(pk, S("codigo_produto"));
        return;
    }
    const auto prod = nfe::LeProdutoNFe(r.Conexao(), codigo);
    if (!prod)
        return;
    const auto perfil =
        nfe::PerfilPorRegra(r.Conexao(), prod->perfil, QVariant(janela_.codigo_cliente->text().trimmed()));
    nfe::PoeProdutoNaLinha(r.Conexao(), r.Loja(), pk, *prod, perfil, janela_.tipo->currentText());
    Releia(pk, S("codigo_produto"));
    if (perfil)
        PassoPerfil(pk, S("codigo_produto"));
}

// Unlike the code search, this one needs an existing line and does not create one. The chosen
// profile is loaded as if it had been typed, and the cursor stays in the profile column.
void TGradeItensNFe::PesquisaPerfil() {
    if (!janela_.Edicao())
        return;
    AbandonaEdicao(grade_);
    const auto pk = LinhaAtual();
    if (!pk)
        return;
    TPesquisaDados p(this);
    auto& r = janela_.Registro();
    if (!PesquisaPerfilFiscal(p, &janela_, r.Conexao()))
        return;
    const auto perfil = p.ResultadoPesquisa().FieldInteger(S("codigo"));
    if (!perfil)
        return;
    if (!nfe::CarregaPerfilNaLinha(r.Conexao(), r.Loja(), *pk, *perfil, !servicos_)) {
        Releia(*pk);
        Alerta(S("Perfil Não Encontrado !"));
        return AbreCelula(S("codigo_cfop"));
    }
    Releia(*pk, S("codigo_cfop"));
}

void TGradeItensNFe::PesquisaCest() {
    // The service grid has no CEST column, so there is nothing to search for there.
    if (!janela_.Edicao() || servicos_)
        return;
    AbandonaEdicao(grade_);
    const auto pk = LinhaAtual();
    if (!pk)
        return;
    TPesquisaDados p(this);
    auto& r = janela_.Registro();
    p.setConnection(&r.Conexao());
    p.JanelaPai = &janela_;
    p.TabelaPesquisa.Nome = S("tab_cest");
    p.TabelaPesquisa.ChavePrimaria = S("cest");
    p.TabelaPesquisa.ColunaPesquisa = S("descricao");
    p.TabelaPesquisa.SelectColunas = {S("cest, ncm, descricao")};
    p.GridPesquisa.DescricaoColunas = {S("CEST"), S("NCM"), S("DESCRIÇÃO")};
    p.GridPesquisa.NumeroColunas = 3;
    p.TipoPesquisa = pdAvancada;
    p.TituloPesquisa = S("Pesquisa De CEST");
    if (!p.Execute())
        return;
    nfe::DefineCestLinha(r.Conexao(), r.Loja(), *pk, p.ResultadoPesquisa().FieldText(S("cest")));
    Releia(*pk, S("cest"));
}

void TGradeItensNFe::ImpostosClick() {
    // The tax dialog edits product lines only: on a service line it would change another row.
    if (servicos_)
        return;
    const auto pk = LinhaAtual();
    if (!pk)
        return;
    const auto& r = janela_.Registro();
    // The dialog is opened in either case, and this value tells it whether changes are allowed:
    // the change button must be disabled and the note neither authorised, cancelled nor voided.
    const bool permite = !janela_.alterar->isEnabled() &&
                         r.Texto(S("status")) != u"Autorizado o uso da NF-e" &&
                         r.Texto(S("cancela")) != u"S" && r.Texto(S("inutilizado")) != u"S";
    const int linha = grade_->currentIndex().row();
    // Without a profile on the line the dialog is not opened; the user is sent to the profile cell
    // instead.
    if (linhas_.isNull(linha, linhas_.fieldIndex(S("codigo_cfop")))) {
        Alerta(S("Perfil Não Informado"));
        return AbreCelula(S("codigo_cfop"));
    }
    if (!janela_.ImpostosNFe)
        return;
    // The lines and the totals are redone only when the dialog answers true.
    if (janela_.ImpostosNFe(janela_, *pk, permite)) {
        Releia(*pk);
        janela_.RecalculaTotais();
    }
}

// Needs edit mode, unlike the tax dialog, and says so in a message. After a change the lines are
// read again but the totals are not recalculated.
void TGradeItensNFe::OutrosClick() {
    if (!janela_.Edicao()) {
        Alerta(S("A Nota não está em modo de Edição, para altera-la clique no botão alterar primeiro!"));
        return;
    }
    const auto pk = LinhaAtual();
    if (!pk || !janela_.OutrosNFe)
        return;
    if (janela_.OutrosNFe(janela_, *pk))
        Releia(*pk);
}

// Serves the grid, its viewport and the open cell editors. Returning true swallows the event;
// false lets Qt carry on with its usual handling.
bool TGradeItensNFe::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type tipo = e->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::FocusOut)
        return false;
    // This filter is a child of the grid and outlives the grid's table part while the grid is
    // destroyed: the focus leaving a grid being destroyed must not ask it for its viewport.
    if (!qobject_cast<QTableView*>(static_cast<QObject*>(grade_)))
        return false;
    // Qt does not support exceptions passing through its event delivery, so everything that may
    // throw runs inside the guard.
    return ui::guardedOr(this, false, [&] {
        const bool naGrade = o == grade_ || o == grade_->viewport();
        const QModelIndex i = grade_->currentIndex();
        const QString campo = i.isValid() ? modelo_->campo(i.column()) : QString();
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Comes before the test of where the key was pressed, so that F6 also works from
            // inside an open cell editor.
            if (k->key() == Qt::Key_F6 && ComPesquisa(campo, servicos_)) {
                if (campo == u"codigo_produto")
                    PesquisaCodigo();
                else if (campo == u"codigo_cfop")
                    PesquisaPerfil();
                else
                    PesquisaCest();
                return true;
            }
            // Other keys typed in a cell editor are left to that editor.
            if (!naGrade)
                return false;
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            // Enter and Space do on a button cell what a click does.
            if ((enter || k->key() == Qt::Key_Space) && (campo == kImpostos || campo == kOutros)) {
                if (campo == kImpostos)
                    ImpostosClick();
                else
                    OutrosClick();
                return true;
            }
            // Enter walks along the row and opens the next cell if it can be edited. From QTD in
            // the product grid it reaches the total, which is closed, and the step queued by
            // MudouColuna then opens the profile.
            if (enter) {
                Avanca();
                const QModelIndex n = grade_->currentIndex();
                // On the last column the cursor has not moved, and comparing with the old index
                // keeps Enter from opening the same cell again.
                if (n.isValid() && (modelo_->flags(n) & Qt::ItemIsEditable) && n != i)
                    grade_->edit(n);
                return true;
            }
        }
        // Taken only from the viewport, because indexAt expects a position in viewport
        // coordinates.
        if (e->type() == QEvent::MouseButtonRelease && o == grade_->viewport()) {
            const QModelIndex m = grade_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            const QString c = m.isValid() ? modelo_->campo(m.column()) : QString();
            if (c == kImpostos || c == kOutros) {
                grade_->setCurrentIndex(m);
                if (c == kImpostos)
                    ImpostosClick();
                else
                    OutrosClick();
                return true;
            }
        }
        if (e->type() == QEvent::FocusOut && o == grade_) {
            const auto r = static_cast<QFocusEvent*>(e)->reason();
            QWidget* f = QApplication::focusWidget();
            // A menu opening, a switch to another window or a move into the grid's own cell editor
            // does not count as leaving the grid.
            const bool fora = r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason &&
                              !(f && grade_->isAncestorOf(f));
            if (fora && (servicos_ ? janela_.Edicao() : (janela_.FlagAlterar || janela_.FlagInserir)))
                QTimer::singleShot(0, this, [this] {
                    // The step runs after the focus change is complete, and by then the grid may
                    // have begun to close, which is why the mark is tested first.
                    if (!ui::closing(this))
                        ui::guarded([this] { janela_.RecalculaTotais(); });
                });
        }
        return false;
    });
}
