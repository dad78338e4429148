/*
 * Maintains instalment plans, each a row of day counts with a description built from them. It
 * adapts the generic registration window: the fields are declared as data, montaPainel rearranges
 * the resulting editors, and the hidden grid serves as the cursor that the navigation buttons
 * move. While a plan is edited, leaving a day field or saving runs MontaDescricao, which rewrites
 * the description in both its hidden editor and the memo. That text is also the key of the table,
 * so salvarClick looks for a duplicate before the base class saves.
 */
#include "receivables/uFrmFicharioParcelas.h"

#include "receivables/FicharioParcelas.h"

#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace tulvar;

TFrmFicharioParcelas* FrmFicharioParcelas = nullptr;

namespace {

// One name serves as database column, editor name and, behind "lbl", label name. eventFilter
// recognises the day fields by the "parc" prefix, so the two must change together.
QString colunaParcela(int n) {
    return QStringLiteral("parc") + QString::number(n);
}

DeclaracaoCadastro declaracaoFichario() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Fichário De Parcelas");
    d.tabela = QStringLiteral("parcelas");
    d.chave = QStringLiteral("descricao");
    CampoCadastro descricao(QStringLiteral("descricao"), QStringLiteral("Descrição"),
                            CampoCadastro::Tipo::Texto, false, 250);
    // Built by the window, never typed: the memo shows it.
    descricao.oculto = true;
    d.campos.append(descricao);
    for (int n = 1; n <= kColunasParcelas; ++n)
        d.campos.append(CampoCadastro(colunaParcela(n), QString::number(n) + QStringLiteral("º"),
                                      CampoCadastro::Tipo::Texto, false, 3));
    d.foco = colunaParcela(1);
    return d;
}

} // namespace

TFrmFicharioParcelas::TFrmFicharioParcelas(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoFichario(), parent, conexao) {
    setObjectName(QStringLiteral("FrmFicharioParcelas"));
    montaPainel();
}

QLineEdit* TFrmFicharioParcelas::campoParcela(int n) const {
    return editor(colunaParcela(n));
}

void TFrmFicharioParcelas::montaPainel() {
    // One plan at a time: the template's search page gives way to the navigation buttons and the
    // lookup; its grid stays the cursor over the plans read.
    Paginas->removeTab(Paginas->indexOf(PaginaPesquisa));
    Paginas->tabBar()->hide();

    QGridLayout* g = PainelCampos();
    auto* rotuloMemo = new QLabel(QStringLiteral("Descrição"));
    MemoDescricao = new QPlainTextEdit;
    MemoDescricao->setObjectName(QStringLiteral("MemoDescricao"));
    MemoDescricao->setReadOnly(true);
    MemoDescricao->setFocusPolicy(Qt::NoFocus);
    MemoDescricao->setFixedHeight(54);

    auto* nav = new QHBoxLayout;
    // Each entry holds the address of a button member, because the buttons do not exist yet; the
    // loop below creates them and fills the members. The click handler is a member function
    // pointer passed straight to the connection.
    const struct {
        QToolButton** botao;
        const char* nome;
        const char* texto;
        const char* dica;
        void (TFrmFicharioParcelas::*acao)();
    } botoes[] = {
        {&btnPrimeiro, "btnPrimeiro", "|<", "Primeiro Registro", &TFrmFicharioParcelas::btnPrimeiroClick},
        {&btnAnterior, "btnAnterior", "<", "Registro Anterior", &TFrmFicharioParcelas::btnAnteriorClick},
        {&btnProximo, "btnProximo", ">", "Próximo Registro", &TFrmFicharioParcelas::btnProximoClick},
        {&btnUltimo, "btnUltimo", ">|", "Último Registro", &TFrmFicharioParcelas::btnUltimoClick},
        {&btnPesquisa, "btnPesquisa", "...", "Pesquisar Código", &TFrmFicharioParcelas::btnPesquisaClick},
    };
    for (const auto& b : botoes) {
        auto* t = new QToolButton;
        t->setObjectName(QString::fromLatin1(b.nome));
        t->setText(QString::fromLatin1(b.texto));
        t->setToolTip(QString::fromUtf8(b.dica));
        t->setFocusPolicy(Qt::NoFocus);
        t->setMinimumWidth(36);
        nav->addWidget(t);
        ui::connectGuarded(t, &QToolButton::clicked, this, b.acao);
        *b.botao = t;
    }
    nav->addStretch(1);

    // The 36 day fields, nine to a line, each with its label before it.
    constexpr int kPorLinha = 9;
    auto* dias = new QGridLayout;
    dias->setHorizontalSpacing(6);
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    // The base window has already created and placed these editors and labels. They are taken out
    // of its grid and put into a denser one, keeping their names and their link to the table's
    // columns.
    for (int n = 1; n <= kColunasParcelas; ++n) {
        QLineEdit* e = campoParcela(n);
        auto* rotulo = PaginaCadastro->findChild<QLabel*>(QStringLiteral("lbl") + colunaParcela(n));
        g->removeWidget(rotulo);
        g->removeWidget(e);
        e->setMinimumWidth(0);
        e->setFixedWidth(46);
        e->setAlignment(Qt::AlignRight);
        e->setValidator(digitos);
        // Each field takes two grid columns, label then editor. For n = 11, linha is 10 / 9 = 1
        // and coluna is (10 % 9) * 2 = 2, so the label goes to column 2 and the editor to column 3
        // of the second line.
        const int linha = (n - 1) / kPorLinha;
        const int coluna = ((n - 1) % kPorLinha) * 2;
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dias->addWidget(rotulo, linha, coluna);
        dias->addWidget(e, linha, coluna + 1);
    }
    // The first unused column takes the spare width, which keeps the fields together on the left.
    dias->setColumnStretch(kPorLinha * 2, 1);

    const int base = LinhasCampos();
    g->addWidget(rotuloMemo, base, 0, 1, 3);
    g->addWidget(MemoDescricao, base + 1, 0, 1, 3);
    g->addLayout(nav, base + 2, 0, 1, 3);
    g->addLayout(dias, base + 3, 0, 1, 3);
}

void TFrmFicharioParcelas::FormShow() {
    TFrmCadastro::FormShow();
    Paginas->setCurrentWidget(PaginaCadastro);
    AbrePesquisa(QStringLiteral("select *from parcelas"), {});
    // The model may hold only part of the rows until this call, and the last row is known only
    // when all have been read. With an empty table the index is -1 and vaiPara does nothing.
    GridTable->fetchAll();
    vaiPara(GridTable->rowCount() - 1);
    incluir->setFocus();
}

// Moves the grid's current row, on which the navigation relies. A row out of range is ignored, so
// callers may pass 0 or rowCount() - 1 without testing for an empty table.
void TFrmFicharioParcelas::vaiPara(int linha) {
    if (linha < 0 || linha >= GridTable->rowCount())
        return;
    Grid->setCurrentIndex(GridTable->index(linha, 0));
}

void TFrmFicharioParcelas::btnPrimeiroClick() {
    vaiPara(0);
}

void TFrmFicharioParcelas::btnAnteriorClick() {
    if (linhaAtual() <= 0) {
        Alerta(QStringLiteral("Início De Arquivo !"));
        return;
    }
    vaiPara(linhaAtual() - 1);
}

void TFrmFicharioParcelas::btnProximoClick() {
    // Without reading the rest first, the last row fetched so far would be taken for the end of
    // the file.
    GridTable->fetchAll();
    if (linhaAtual() >= GridTable->rowCount() - 1) {
        Alerta(QStringLiteral("Fim De Arquivo !"));
        return;
    }
    vaiPara(linhaAtual() + 1);
}

void TFrmFicharioParcelas::btnUltimoClick() {
    GridTable->fetchAll();
    vaiPara(GridTable->rowCount() - 1);
}

void TFrmFicharioParcelas::btnPesquisaClick() {
    TPesquisaDados p(this);
    p.setConnection(&conexao());
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = QStringLiteral("parcelas");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("descricao");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("descricao");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("descricao")};
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("1 = 1")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Descrição Parcelas")};
    p.GridPesquisa.NumeroColunas = 1;
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("500")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Parcelas");
    if (!p.Execute())
        return;
    // The search returns a description, not a row number, so the plan is found in the grid by
    // comparing texts. If no row matches, the cursor stays where it was.
    const QString escolhida = p.ResultadoPesquisa().FieldText(QStringLiteral("descricao"));
    GridTable->fetchAll();
    const int f = GridTable->fieldIndex(QStringLiteral("descricao"));
    for (int r = 0; r < GridTable->rowCount(); ++r)
        if (GridTable->text(r, f) == escolhida) {
            vaiPara(r);
            return;
        }
}

// Does nothing outside an edit, so merely passing through the fields of a stored plan cannot
// change it. The list always gets kColunasParcelas values in field order, zeros included.
void TFrmFicharioParcelas::MontaDescricao() {
    if (!editando())
        return;
    QList<int> dias;
    for (int n = 1; n <= kColunasParcelas; ++n) {
        QLineEdit* e = campoParcela(n);
        const int d = e->text().trimmed().toInt();
        // Kept as the whole number it is ("007" and an emptied field read back as 7 and 0).
        if (e->text() != QString::number(d))
            e->setText(QString::number(d));
        dias.append(d);
    }
    const QString descricao = DescricaoParcelas(dias).trimmed();
    editor(QStringLiteral("descricao"))->setText(descricao);
    MemoDescricao->setPlainText(descricao);
}

void TFrmFicharioParcelas::incluirClick() {
    TFrmCadastro::incluirClick();
    // An empty remembered description makes salvarClick check any description built for the new
    // plan. The base call comes first because MontaDescricao works only once editing has begun.
    descParc_.clear();
    for (int n = 1; n <= kColunasParcelas; ++n)
        campoParcela(n)->setText(QStringLiteral("0"));
    MontaDescricao();
    campoParcela(1)->setFocus();
}

void TFrmFicharioParcelas::alterarClick() {
    TFrmCadastro::alterarClick();
    // Remembers the description the plan had on opening. Without it, saving an unchanged plan
    // would find its own row and be refused as a duplicate.
    if (editando())
        descParc_ = registroAtual().value(QStringLiteral("descricao")).toString().trimmed();
}

void TFrmFicharioParcelas::salvarClick() {
    // Rebuilt here too, because saving can start while the cursor is still in a day field that has
    // not lost the focus.
    MontaDescricao();
    const QString descricao = editor(QStringLiteral("descricao"))->text().trimmed();
    if (descricao != descParc_) {
        const db::Result r =
            conexao().exec(QStringLiteral("SELECT descricao FROM parcelas WHERE descricao = :nDesc"),
                           {{QStringLiteral("nDesc"), descricao}});
        if (r.rows() > 0) {
            Alerta(QStringLiteral("Este Tipo De Parcelamento Já Foi Cadastrado !"));
            campoParcela(1)->setFocus();
            return;
        }
    }
    TFrmCadastro::salvarClick();
}

// F6 opens the search, but only while its button is enabled. The key counts as handled even when
// it is not, so it does not reach the base class; combinations with Ctrl or Alt do.
bool TFrmFicharioParcelas::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F6 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (btnPesquisa->isEnabled())
            btnPesquisaClick();
        return true;
    }
    return TFrmCadastro::FormKeyDown(event);
}

bool TFrmFicharioParcelas::FormCloseQuery() {
    // An enabled salvar button is taken as the sign of an unfinished edit, and closing is refused
    // until it is saved or cancelled.
    if (salvar->isEnabled()) {
        Alerta(QStringLiteral(
            "Não Foi Possível Executar A Operação Pois Existe\r\nUma Inclusão Ou Alteração Está "
            "Em Andamento !"));
        return false;
    }
    return true;
}

void TFrmFicharioParcelas::MostraRegistro(const Valores& valores) {
    MemoDescricao->setPlainText(valores.value(QStringLiteral("descricao")).toString());
}

// Navigation is the reverse of editing: when the fields are free, moving to another plan is
// blocked. The null test allows a call before montaPainel has created the buttons.
void TFrmFicharioParcelas::ControlesLiberados(bool livre) {
    for (QToolButton* b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo, btnPesquisa})
        if (b)
            b->setEnabled(!livre);
}

bool TFrmFicharioParcelas::eventFilter(QObject* watched, QEvent* event) {
    // Every widget's events pass here (the template watches the application): only a day field
    // of this window being left rebuilds the description.
    if (event->type() == QEvent::FocusOut && watched->objectName().startsWith(QLatin1String("parc"))) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        // The name alone could match a field in another window, so the editor must also belong to
        // this one. The event is not consumed; it goes on to the base class in every case.
        if (e && isAncestorOf(e))
            ui::guarded([&] { MontaDescricao(); });
    }
    return TFrmCadastro::eventFilter(watched, event);
}
