/*
 * Runs a generic record window for one database table, driven by a declaration that names the
 * table, its key, its fields and the options. A search opens a paged query in the grid; the
 * current row is copied into atual_ and from there into the controls of the record page. Saving
 * goes the other way: the controls are read into a map, checked, converted and written in a
 * transaction, and the row that comes back becomes the new atual_. estado_ tells browsing,
 * inserting and changing apart, and the enabled state of the five buttons must flip in step with
 * it.
 */
#include "catalogue/uFrmCadastro.h"

#include "platform/db/Pesquisa.h"

#include "catalogue/GravacaoCadastro.h"

#include "platform/ui/Guard.h"
#include "platform/ui/RegrasEntrada.h"

#include "platform/core/Format.h"
#include "shell/Aparencia.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"
#include "shell/uFrmErro.h"
#include "shell/uFrmMenu.h"
#include "startup/uBancoDados.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace tulvar;

namespace {

// The numbers here and in the next three functions are PostgreSQL type ids: 25 is text, 1042
// bpchar, 1043 varchar, 18 the one-byte "char" and 19 name.
bool ehTexto(unsigned int oid) {
    return oid == 25 || oid == 1042 || oid == 1043 || oid == 18 || oid == 19;
}
bool ehInteiro(unsigned int oid) {
    return oid == 21 || oid == 23;
}
// int8 (20) counts as a number and not as an integer, so its search key travels as text; the
// integer branch of MontaPesquisa binds 32 bits and would not hold it.
bool ehNumero(unsigned int oid) {
    return oid == 20 || oid == 700 || oid == 701 || oid == 1700 || oid == 790;
}
bool ehData(unsigned int oid) {
    return oid == 1082 || oid == 1083 || oid == 1114 || oid == 1184 || oid == 1266;
}

// Empty text passes, so a caller that needs at least one digit has to rule it out first.
bool soDigitos(const QString& s, const QString& extras = QString()) {
    for (QChar c : s)
        if (!c.isDigit() && !extras.contains(c))
            return false;
    return true;
}

// A masked control left with only its literals holds no value.
bool semValor(const QString& texto) {
    for (QChar c : texto)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

// Sorts a column type into the tags that ValidaChavePesquisa and MontaPesquisa branch on. The
// groups do not overlap, so the order of the tests does not matter. A type in none of them, such
// as boolean (16), gives "DESCONHECIDO".
QString TipoCampoPorOid(unsigned int oid) {
    if (ehTexto(oid))
        return QStringLiteral("TEXTO");
    if (ehInteiro(oid))
        return QStringLiteral("INTEIRO");
    if (ehNumero(oid))
        return QStringLiteral("NUMERO");
    if (ehData(oid))
        return QStringLiteral("DATA");
    return QStringLiteral("DESCONHECIDO");
}

// Checks the form of a key only. An empty key passes, because ConfereChavePesquisa answers that
// case with a message of its own.
bool ValidaChavePesquisa(const QString& tipo, const QString& valor) {
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return true;
    if (tipo == QLatin1String("INTEIRO")) {
        if (!soDigitos(v))
            return false;
        bool ok = false;
        // 2147483647 passes and 2147483648 does not; a run of digits too long even for 64 bits
        // clears ok.
        const qlonglong n = v.toLongLong(&ok);
        // The key is read as a 32-bit integer; digits beyond it are refused like any bad key.
        return ok && n <= std::numeric_limits<qint32>::max();
    }
    // The decimal mark is the point and no sign is taken: "10.5" passes, "10,5" and "-5" do not.
    if (tipo == QLatin1String("NUMERO"))
        return soDigitos(v, QStringLiteral("."));
    if (tipo == QLatin1String("DATA"))
        return ValidarData(v);
    return true;
}

// The tests are separate ifs, so the last match wins: a column named cnpj_cpf gets the cpf mask.
// Names are matched by substring and with regard to case. With no match the result is empty, which
// a line edit takes as no mask.
QString MascaraCampo(const QString& coluna, bool ehData) {
    // Every position may stay empty ("0" of the line edit), literals are kept in the value and
    // an empty position shows a blank.
    QString m;
    if (ehData)
        m = QStringLiteral("00/00/0000; ");
    if (coluna.contains(QLatin1String("cep")))
        m = QStringLiteral("00000-000; ");
    if (coluna.contains(QLatin1String("cnpj")) || coluna.contains(QLatin1String("cgc")))
        m = QStringLiteral("00.000.000.0000-00; ");
    if (coluna.contains(QLatin1String("telefone")) || coluna.contains(QLatin1String("fax")) ||
        coluna.contains(QLatin1String("celular")))
        m = QStringLiteral("(00) 0000-0000; ");
    if (coluna.contains(QLatin1String("rg")))
        m = QStringLiteral("00.000.000-0; ");
    if (coluna.contains(QLatin1String("cpf")) || coluna.contains(QLatin1String("cic")))
        m = QStringLiteral("000.000.0000-0; ");
    return m;
}

QString NomeExibicaoCampo(const QString& coluna) {
    return PrimeiraLetraMaiscula(TiraUnderline(coluna));
}

// The search list holds display names only, so the search uses this to get from the chosen text
// back to a column name.
QString NomeCampoExibido(const QString& exibido) {
    return ColocaUnderline(PrimeiraLetraMinuscula(exibido));
}

// With the \x prefix the rest is read as hexadecimal, so "\x4869" gives the two bytes of "Hi".
// Without it each character becomes one Latin-1 byte.
QByteArray BytesDoTextoBytea(const QString& texto) {
    if (texto.startsWith(QLatin1String("\\x")))
        return QByteArray::fromHex(texto.mid(2).toLatin1());
    return texto.toLatin1();
}

// Table and column names go into the SQL text through db::identifier, while the searched value
// travels apart from it as the parameter nValor.
SqlPesquisa MontaPesquisa(const QString& tabela, const QString& chave, const QString& coluna,
                          const QString& tipo, const QString& valor) {
    const QString base =
        QStringLiteral("SELECT * FROM ") + db::identifier(tabela) + QStringLiteral(" WHERE ");
    SqlPesquisa p;
    // A column type that cannot be compared searches for a null key instead. On a key that is
    // never null this gives an empty result that still has the table's columns, and it needs no
    // parameter.
    if (tipo == QLatin1String("DESCONHECIDO")) {
        p.sql = base + db::identifier(chave) + QStringLiteral(" IS NULL");
        return p;
    }
    const QString col = db::identifier(coluna);
    if (tipo == QLatin1String("INTEIRO")) {
        p.sql = base + col + QStringLiteral(" = :nValor ");
        p.params = {{QStringLiteral("nValor"), QVariant(qint32(valor.trimmed().toInt()))}};
    } else if (tipo == QLatin1String("NUMERO")) {
        p.sql = base + col + QStringLiteral(" = :nValor ");
        p.params = {{QStringLiteral("nValor"), valor.trimmed()}};
    } else if (tipo == QLatin1String("DATA")) {
        p.sql = base + col + QStringLiteral(" = :nValor ");
        // Callers are expected to have passed the key through ValidaChavePesquisa first; a date
        // that still fails to parse is bound as a null QDate.
        p.params = {{QStringLiteral("nValor"), parseScreenDate(valor.trimmed()).value_or(QDate())}};
    } else {
        p.sql = base + col + QStringLiteral(" like :nValor") + QLatin1String(tulvar::db::kLikeEscape) + u' ';
        p.params = {{QStringLiteral("nValor"), tulvar::db::likePattern(valor, tulvar::db::Like::Prefixo)}};
    }
    return p;
}

// condicao is glued onto the WHERE as it stands, so it must bring its own AND and a leading space,
// since the IS NULL form ends without one. The order column is taken from colunas and not from the
// text given; an ordem that matches no column adds no ORDER BY.
void CompletaPesquisa(SqlPesquisa& pesquisa, const QString& condicao, const QString& ordem,
                      const QStringList& colunas) {
    pesquisa.sql += condicao;
    for (const QString& c : colunas)
        if (!ordem.isEmpty() && c.compare(ordem, Qt::CaseInsensitive) == 0) {
            pesquisa.sql += QStringLiteral(" ORDER BY ") + db::identifier(c);
            return;
        }
}

// Without a connection the window uses the one of BancoDados, which must exist by then. Only the
// address is kept, so the connection has to outlive the window.
TFrmCadastro::TFrmCadastro(DeclaracaoCadastro declaracao, QWidget* parent, db::Connection* conexao)
    : QWidget(parent), decl_(std::move(declaracao)), conexao_(conexao ? conexao : &BancoDados->Conexao) {
    // CustomizeWindowHint turns the default decorations off, so the window gets just those listed;
    // there is no maximize button, in line with the fixed size set in montaTela.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(decl_.caption);
    montaTela();
    // Installed on the application, the filter sees keys before the focused control does, but also
    // those of other windows, which eventFilter has to sort out. It comes after montaTela because
    // it reads the controls.
    qApp->installEventFilter(this);
}

TFrmCadastro::~TFrmCadastro() {
    tulvar::ui::markClosing(this);
    // Taken off while the members still exist, because the filter reads comandos_ and the
    // controls.
    qApp->removeEventFilter(this);
}

// Builds the controls from decl_ alone, without touching the database; what depends on the table's
// real columns waits for FormShow.
void TFrmCadastro::montaTela() {
    setFixedSize(813, 417);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setTabPosition(QTabWidget::South);
    Paginas->setFocusPolicy(Qt::NoFocus);
    Paginas->tabBar()->setFocusPolicy(Qt::NoFocus);
    Paginas->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; min-width: 110px; }"));
    raiz->addWidget(Paginas);

    // Search page.
    PaginaPesquisa = new QWidget;
    PaginaPesquisa->setObjectName(QStringLiteral("PaginaPesquisa"));
    auto* lp = new QVBoxLayout(PaginaPesquisa);
    auto* topo = new QGridLayout;
    auto* l1 = new QLabel(QStringLiteral("Opções De Pesquisa"));
    auto* l2 = new QLabel(QStringLiteral("Pesquisar Por"));
    CampoPesquisa = new QComboBox;
    CampoPesquisa->setObjectName(QStringLiteral("CampoPesquisa"));
    CampoPesquisa->setEditable(false);
    CampoPesquisa->setMinimumWidth(220);
    ChavePesquisa = new QLineEdit;
    ChavePesquisa->setObjectName(QStringLiteral("ChavePesquisa"));
    tulvar::ui::connectGuarded(ChavePesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its place is saved and put back, or typing in
        // the middle of a key would jump. setText does not emit textEdited, so the slot does not
        // call itself.
        const int pos = ChavePesquisa->cursorPosition();
        ChavePesquisa->setText(t.toUpper());
        ChavePesquisa->setCursorPosition(pos);
    });
    ChavePesquisaBotao = new QToolButton;
    ChavePesquisaBotao->setObjectName(QStringLiteral("ChavePesquisaBotao"));
    ChavePesquisaBotao->setText(QStringLiteral("..."));
    ChavePesquisaBotao->setToolTip(QStringLiteral("Pesquisar [F6]"));
    ChavePesquisaBotao->setFocusPolicy(Qt::NoFocus);
    tulvar::ui::connectGuarded(ChavePesquisaBotao, &QToolButton::clicked, this,
                               &TFrmCadastro::ChavePesquisaPropertiesButtonClick);
    auto* chave = new QHBoxLayout;
    chave->setSpacing(0);
    chave->addWidget(ChavePesquisa);
    chave->addWidget(ChavePesquisaBotao);
    topo->addWidget(l1, 0, 0);
    topo->addWidget(l2, 0, 1);
    topo->addWidget(CampoPesquisa, 1, 0);
    topo->addLayout(chave, 1, 1);
    topo->setColumnStretch(1, 1);
    lp->addLayout(topo);

    GridTable = new ui::ResultModel(this);
    GridTable->setObjectName(QStringLiteral("GridTable"));
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(GridTable);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setVisible(true); // the row indicator
    Grid->verticalHeader()->setDefaultSectionSize(20);
    Grid->horizontalHeader()->setStretchLastSection(true);
    lp->addWidget(Grid, 1);
    if (!decl_.gradeProjetada.isEmpty())
        GridTable->setColumns(decl_.gradeProjetada);
    tulvar::ui::connectGuarded(Grid, &QTableView::doubleClicked, this, [this] { GridTableCellDblClick(); });
    // setModel gives the view a new selection model, so this connection must be made after it;
    // setting another model later would silently lose it.
    tulvar::ui::connectGuarded(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                               [this](const QModelIndex& cur) {
                                   // While a record is being edited a change of row must not
                                   // overwrite what was typed.
                                   if (!editando())
                                       mostraLinha(cur.isValid() ? cur.row() : -1);
                               });

    // Navigator of the grid.
    auto* nav = new QHBoxLayout;
    nav->setSpacing(2);
    const struct {
        const char* nome;
        const char* texto;
        const char* dica;
    } botoes[] = {
        {"navPrimeiro", "|<", "Primeiro Registro"},   {"navPaginaAnterior", "<<", "Página Anterior"},
        {"navAnterior", "<", "Registro Anterior"},    {"navProximo", ">", "Próximo Registro"},
        {"navProximaPagina", ">>", "Próxima Página"}, {"navUltimo", ">|", "Último Registro"}};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(botoes[i].nome));
        b->setText(QString::fromLatin1(botoes[i].texto));
        b->setToolTip(QString::fromUtf8(botoes[i].dica));
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        tulvar::ui::connectGuarded(b, &QToolButton::clicked, this, [this, i] {
            const int n = GridTable->rowCount();
            // Rows to a page: a viewport of 300 pixels with rows of 20 gives 15. The inner qMax
            // avoids a division by zero and the outer one makes a page step move by at least one
            // row.
            const int pagina =
                qMax(1, Grid->viewport()->height() / qMax(1, Grid->verticalHeader()->defaultSectionSize()));
            const int cur = linhaAtual();
            switch (i) {
            case 0:
                vaiParaLinha(0);
                break;
            case 1:
                vaiParaLinha(qMax(0, cur - pagina));
                break;
            case 2:
                vaiParaLinha(qMax(0, cur - 1));
                break;
            case 3:
                // A step past the loaded rows is allowed: vaiParaLinha fetches more and then
                // clamps to the last row.
                vaiParaLinha(cur + 1);
                break;
            case 4:
                vaiParaLinha(cur + pagina);
                break;
            default:
                // rowCount() covers only the rows read so far, so the true last row is known once
                // everything has been fetched.
                GridTable->fetchAll();
                vaiParaLinha(GridTable->rowCount() - 1);
            }
            Q_UNUSED(n);
        });
    }
    nav->addStretch(1);
    lp->addLayout(nav);
    Paginas->addTab(PaginaPesquisa, QStringLiteral("Pesquisa"));

    // Record page.
    PaginaCadastro = new QWidget;
    PaginaCadastro->setObjectName(QStringLiteral("PaginaCadastro"));
    auto* lc = new QVBoxLayout(PaginaCadastro);
    auto* painelBotoes = new QHBoxLayout;
    const BotoesCadastro b =
        CriaBotoesCadastro(painelBotoes, "incluir", "excluir", "alterar", "salvar", "abandonar", 32);
    incluir = b.incluir;
    excluir = b.excluir;
    alterar = b.alterar;
    salvar = b.salvar;
    abandonar = b.abandonar;
    tulvar::ui::connectGuarded(incluir, &QPushButton::clicked, this, &TFrmCadastro::incluirClick);
    tulvar::ui::connectGuarded(excluir, &QPushButton::clicked, this, &TFrmCadastro::excluirClick);
    tulvar::ui::connectGuarded(alterar, &QPushButton::clicked, this, &TFrmCadastro::alterarClick);
    tulvar::ui::connectGuarded(salvar, &QPushButton::clicked, this, &TFrmCadastro::salvarClick);
    tulvar::ui::connectGuarded(abandonar, &QPushButton::clicked, this, &TFrmCadastro::abandonarClick);
    // Beside the buttons, what the last save did: a clerk sees the row was stored without a
    // message box to answer.
    AvisoGravacao = new QLabel;
    AvisoGravacao->setObjectName(QStringLiteral("AvisoGravacao"));
    AvisoGravacao->setStyleSheet(QStringLiteral("color: #006400; font-weight: bold;"));
    painelBotoes->addWidget(AvisoGravacao, 1);
    lc->addLayout(painelBotoes);

    auto* campos = new QGridLayout;
    campos->setVerticalSpacing(2);
    int linha = 0;
    for (const CampoCadastro& c : decl_.campos) {
        auto* rotulo = new QLabel(c.rotulo);
        rotulo->setObjectName(QStringLiteral("lbl") + c.coluna);
        QWidget* w = nullptr;
        if (c.tipo == CampoCadastro::Tipo::Lookup) {
            auto* cb = new QComboBox;
            cb->setEditable(false);
            // activated, like clicked and textEdited below, is not emitted by setCurrentIndex,
            // setChecked or setText, so mostraValores can fill the controls without starting an
            // edit.
            tulvar::ui::connectGuarded(cb, &QComboBox::activated, this, [this] { editaAoDigitar(); });
            w = cb;
        } else if (c.tipo == CampoCadastro::Tipo::Marcacao) {
            auto* m = new QCheckBox(c.rotulo);
            tulvar::ui::connectGuarded(m, &QCheckBox::clicked, this, [this] { editaAoDigitar(); });
            w = m;
            // The check box carries the caption itself; the emptied label keeps its grid row so
            // that the two-row layout stays even.
            rotulo->setText(QString());
        } else {
            auto* e = new QLineEdit;
            if (c.tamanhoMaximo > 0)
                e->setMaxLength(c.tamanhoMaximo);
            if (c.maiusculas)
                tulvar::ui::connectGuarded(e, &QLineEdit::textEdited, this, [e](const QString& t) {
                    const int pos = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(pos);
                });
            tulvar::ui::connectGuarded(e, &QLineEdit::textEdited, this, [this] { editaAoDigitar(); });
            if (c.tipo == CampoCadastro::Tipo::Moeda) {
                e->setAlignment(Qt::AlignRight);
                // An amount shows "0,00" before anything is typed: typing replaces it.
                e->setProperty(tulvar::ui::kPropriedadeNumerico, true);
            }
            // Both tests must hold: a key under another name stays open for typing. While the
            // editor is disabled, valoresDosControles leaves the column out of the save.
            if (c.coluna.compare(decl_.chave, Qt::CaseInsensitive) == 0 &&
                c.coluna.compare(QLatin1String("codigo"), Qt::CaseInsensitive) == 0)
                e->setEnabled(false); // the database numbers the row
            w = e;
        }
        // The object name is the link between a column and its control: editor(), lookup(),
        // marcacao() and controle() search for it below PaginaCadastro. For that reason the parent
        // is set here for hidden fields too, which never enter the layout.
        w->setObjectName(c.coluna);
        w->setParent(PaginaCadastro);
        rotulo->setBuddy(w);
        const bool ehCodigo = c.coluna.compare(QLatin1String("codigo"), Qt::CaseInsensitive) == 0;
        w->setMaximumWidth(ehCodigo ? 100 : c.tipo == CampoCadastro::Tipo::Moeda ? 160 : 480);
        if (!ehCodigo && c.tipo != CampoCadastro::Tipo::Marcacao)
            w->setMinimumWidth(c.tipo == CampoCadastro::Tipo::Moeda ? 140 : 360);
        // A hidden field keeps a working control, so its value is still loaded and saved; it
        // merely takes no place in the grid.
        if (c.oculto) {
            rotulo->setParent(PaginaCadastro);
            rotulo->hide();
            w->hide();
            continue;
        }
        // Each visible field takes two grid rows, label above control: the third one (linha 2)
        // uses rows 4 and 5.
        campos->addWidget(rotulo, linha * 2, 0);
        campos->addWidget(w, linha * 2 + 1, 0);
        ++linha;
    }
    painelCampos_ = campos;
    // The first free grid row below the fields; five visible fields leave it at 10.
    linhasCampos_ = linha * 2;
    // The stretch in row 100 takes the spare height, which keeps the fields packed at the top.
    campos->setRowStretch(100, 1);
    campos->setColumnStretch(2, 1);
    lc->addLayout(campos, 1);
    Paginas->addTab(PaginaCadastro, QStringLiteral("Cadastro"));
    travaControles();
}

// This finder and the two below it return null when the column's control is of another type, and
// callers use that to tell the kinds of field apart.
QLineEdit* TFrmCadastro::editor(const QString& coluna) const {
    return PaginaCadastro->findChild<QLineEdit*>(coluna);
}
QComboBox* TFrmCadastro::lookup(const QString& coluna) const {
    return PaginaCadastro->findChild<QComboBox*>(coluna);
}
QCheckBox* TFrmCadastro::marcacao(const QString& coluna) const {
    return PaginaCadastro->findChild<QCheckBox*>(coluna);
}
QWidget* TFrmCadastro::controle(const QString& coluna) const {
    return PaginaCadastro->findChild<QWidget*>(coluna);
}

// Gives -1 when no row is current; mostraLinha turns that into a blank record.
int TFrmCadastro::linhaAtual() const {
    const QModelIndex i = Grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Fetches until the row exists or the result ends, and only then clamps; the other way round, a
// jump would stop at the last loaded row. -1 goes to the first row, and an empty result leaves the
// grid as it is.
void TFrmCadastro::vaiParaLinha(int linha) {
    while (linha >= GridTable->rowCount() && GridTable->canFetchMore(QModelIndex()))
        GridTable->fetchMore(QModelIndex());
    if (GridTable->rowCount() == 0)
        return;
    linha = qBound(0, linha, GridTable->rowCount() - 1);
    // Stays in the current column; with no current cell column() is -1, which becomes 0.
    Grid->setCurrentIndex(GridTable->index(linha, qMax(0, Grid->currentIndex().column())));
    Grid->scrollTo(Grid->currentIndex());
}

// tipos_ is keyed in lower case, so the lookup must lower the name too. An unknown column gives 0,
// which belongs to none of the type groups.
unsigned int TFrmCadastro::tipoColuna(const QString& coluna) const {
    return tipos_.value(coluna.toLower(), 0);
}

QString TFrmCadastro::nomeColunaChave() const {
    return decl_.chave.toLower();
}

// The column whose value proves that a record is on show: changing, deleting and auto-editing test
// it, while the save and the delete themselves go by the key column.
QString TFrmCadastro::nomeColunaRegistro() const {
    return decl_.colunaRegistro.isEmpty() ? nomeColunaChave() : decl_.colunaRegistro.toLower();
}

void TFrmCadastro::showEvent(QShowEvent* event) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(event);
        // A window gets a show event again when it is restored or shown anew. Running FormShow
        // then would empty the grid and the search list, so it runs once.
        if (!mostrado_) {
            mostrado_ = true;
            FormShow();
        }
    });
}

// The query is remembered only after it has opened, so when openPaged throws, later reloads still
// use the last query that worked.
void TFrmCadastro::abreTabela(const QString& sql, const db::Params& params) {
    GridTable->openPaged(*conexao_, sql, params, 200);
    ultimoSql_ = sql;
    ultimosParams_ = params;
}

void TFrmCadastro::FormShow() {
    // With a skin the tabs are drawn by it, not by the designed style.
    if (decl_.skin == DeclaracaoCadastro::Skin::ComAtualizacao)
        AplicaAparenciaPaginas(this);
    else if (decl_.skin == DeclaracaoCadastro::Skin::SemAtualizacao && FrmMenu &&
             FrmMenu->Aparencia.isOpen()) {
        const QString skin = FrmMenu->Aparencia.text(QStringLiteral("skin"));
        if (!skin.isEmpty() && !SemSkin(skin))
            Paginas->setStyleSheet(QString());
    }
    Paginas->setCurrentWidget(PaginaPesquisa);
    nFlagAlterar = false;
    // The condition is never true: no row is returned, but the result brings the column names and
    // types from which the search list, the grid and tipos_ are built.
    const QString sql =
        QStringLiteral("SELECT * FROM ") + db::identifier(decl_.tabela) + QStringLiteral(" WHERE 1 = -1");
    // Not opened through abreTabela, so ultimoSql_ stays empty until a real search;
    // ConcluiGravacao tests for that.
    GridTable->openPaged(*conexao_, sql, {}, 200);
    colunas_.clear();
    tipos_.clear();
    CampoPesquisa->clear();
    QList<ui::ResultModel::Column> grade;
    for (int i = 0; i < GridTable->fieldCount(); ++i) {
        colunas_ << GridTable->fieldName(i);
        tipos_.insert(GridTable->fieldName(i).toLower(), GridTable->fieldType(i));
        // foraDaPesquisa keeps a column out of the search list only; it remains in colunas_, in
        // tipos_ and in the default grid.
        bool oferecida = true;
        for (const QString& fora : decl_.foraDaPesquisa)
            oferecida = oferecida && fora.compare(GridTable->fieldName(i), Qt::CaseInsensitive) != 0;
        if (oferecida)
            CampoPesquisa->addItem(NomeExibicaoCampo(GridTable->fieldName(i)));
        grade.append({GridTable->fieldName(i), NomeExibicaoCampo(GridTable->fieldName(i))});
    }
    if (decl_.gradeProjetada.isEmpty())
        GridTable->setColumns(grade);
    // Needs tipos_, filled just above, because the date mask depends on the column's type.
    ColocaMascaraCampos();
    AbreConsultas();
    CampoPesquisa->setCurrentIndex(0);
    CampoPesquisa->setFocus();
    mostraLinha(-1);
}

void TFrmCadastro::ColocaMascaraCampos() {
    for (const CampoCadastro& c : decl_.campos) {
        QLineEdit* e = editor(c.coluna);
        if (!e || c.tipo != CampoCadastro::Tipo::Texto)
            continue;
        const unsigned int oid = tipoColuna(c.colunaDados());
        // A declared mask comes first, then the one derived from the column name if the
        // declaration asks for that step, and otherwise none. Only the plain date type (1082)
        // counts as a date here.
        const QString m = !c.mascara.isEmpty()  ? c.mascara
                          : decl_.passoMascaras ? MascaraCampo(c.colunaDados(), oid == 1082)
                                                : QString();
        // Setting a mask alters the text in the editor, so the text is taken before and put back
        // through the new mask. Unchanged masks are skipped because this runs at each switch of
        // the buttons, when something may already be typed.
        if (e->inputMask() != m) {
            const QString t = e->text();
            e->setInputMask(m);
            e->setText(t);
        }
    }
}

// Flips each button rather than setting it, so it must be called exactly once for each switch
// between browsing and editing; a second call would undo the first. The argument has no effect.
// The search tab follows incluir and is therefore closed while a record is being edited.
void TFrmCadastro::HabilitaBotoes(int /*aOpcao*/) {
    AvisoGravacao->clear();
    ColocaMascaraCampos();
    for (QPushButton* b : {incluir, excluir, alterar, salvar, abandonar})
        b->setEnabled(!b->isEnabled());
    Paginas->setTabEnabled(Paginas->indexOf(PaginaPesquisa), incluir->isEnabled());
}

// Reads the editing state, so estado_ has to be set before the call. With autoEdita the controls
// stay open while browsing, or the first keystroke could not start an edit. Line edits become
// read-only and not disabled, because valoresDosControles takes a disabled editor as one to leave
// out.
void TFrmCadastro::travaControles() {
    const bool livre = editando() || decl_.autoEdita;
    for (const CampoCadastro& c : decl_.campos) {
        if (QLineEdit* e = editor(c.coluna))
            e->setReadOnly(!livre);
        else if (QComboBox* cb = lookup(c.coluna))
            cb->setEnabled(livre);
        else if (QCheckBox* m = marcacao(c.coluna))
            m->setEnabled(livre);
    }
    ControlesLiberados(livre);
}

void TFrmCadastro::mostraValores(const Valores& v) {
    for (const CampoCadastro& c : decl_.campos) {
        const QVariant val = v.value(c.colunaDados());
        if (QComboBox* cb = lookup(c.coluna)) {
            cb->setCurrentIndex(val.isValid() ? cb->findData(val.toString()) : -1);
            continue;
        }
        if (QCheckBox* m = marcacao(c.coluna)) {
            // PostgreSQL writes a true boolean as "t" in text form, while a bool held in a
            // QVariant reads "true".
            const QString t = val.toString().trimmed().toLower();
            m->setChecked(val.isValid() && (t == u"t" || t == u"true" || t == u"1"));
            continue;
        }
        QLineEdit* e = editor(c.coluna);
        if (!e)
            continue;
        if (!val.isValid()) {
            e->clear();
        } else if (c.tipo == CampoCadastro::Tipo::Moeda) {
            // Shown with two decimals and ties going to the even digit: 0.125 becomes "0,12" and
            // 0.135 becomes "0,14". Text that does not parse as a number is shown as it is.
            const auto d = Decimal::parse(val.toString());
            // A display prefix goes after the sign ("-% 1,50").
            if (d && d->isNegative())
                e->setText(QStringLiteral("-") + c.formato + formatDecimal(-*d, 2, Rounding::HalfEven));
            else
                e->setText(d ? c.formato + formatDecimal(*d, 2, Rounding::HalfEven) : val.toString());
        } else if (ehData(tipoColuna(c.colunaDados()))) {
            // The first ten characters hold the date, so "2024-03-05 14:20:00" shows its day
            // without the time. A bare time such as "14:20:00" does not parse and is shown as
            // stored.
            const QDate d = QDate::fromString(val.toString().left(10), Qt::ISODate);
            e->setText(d.isValid() ? formatDate(d) : val.toString());
        } else {
            e->setText(val.toString());
        }
        // setText leaves the cursor at the end; moving it back shows long text from its beginning.
        e->setCursorPosition(0);
    }
    MostraRegistro(v);
}

// Nulls are not put into atual_, so a null and a missing column both read as an invalid QVariant,
// which the isValid() tests in this class rely on. A row outside the loaded range leaves atual_
// empty and shows a blank record.
void TFrmCadastro::mostraLinha(int linha) {
    atual_.clear();
    AvisoGravacao->clear();
    if (linha >= 0 && linha < GridTable->rowCount()) {
        for (int f = 0; f < GridTable->fieldCount(); ++f)
            if (!GridTable->isNull(linha, f))
                atual_.insert(GridTable->fieldName(f).toLower(), GridTable->text(linha, f));
    }
    mostraValores(atual_);
}

TFrmCadastro::Valores TFrmCadastro::valoresDosControles() const {
    Valores v;
    for (const CampoCadastro& c : decl_.campos) {
        const QString col = c.colunaDados();
        if (QComboBox* cb = lookup(c.coluna)) {
            // A stored value the list does not hold (a city of another state, a group deleted
            // since) shows no item; the row keeps it unless another item is chosen.
            v.insert(col, cb->currentIndex() >= 0 ? cb->currentData() : atual_.value(col));
            continue;
        }
        if (QCheckBox* m = marcacao(c.coluna)) {
            v.insert(col, m->isChecked());
            continue;
        }
        QLineEdit* e = editor(c.coluna);
        // A disabled editor is missing from the map altogether, whereas an open but empty one goes
        // in as an invalid QVariant; the two must not be confused.
        if (!e || !e->isEnabled())
            continue;
        QString t = e->text();
        // Takes off the prefix that mostraValores put on. With the format "% ", "-% 1,50" becomes
        // "-1,50" and "% 1,50" becomes "1,50"; an amount typed without the prefix passes
        // unchanged.
        if (c.tipo == CampoCadastro::Tipo::Moeda && !c.formato.isEmpty()) {
            t = t.trimmed();
            const QString prefixo = c.formato.trimmed();
            if (t.startsWith(u'-') && t.mid(1).trimmed().startsWith(prefixo))
                t = QStringLiteral("-") + t.mid(1).trimmed().mid(prefixo.size()).trimmed();
            else if (t.startsWith(prefixo))
                t = t.mid(prefixo.size()).trimmed();
        }
        // A date mask with nothing typed reads "//", which is not empty text, so masked editors
        // need the second test.
        if (t.trimmed().isEmpty() || (!e->inputMask().isEmpty() && semValor(t)))
            v.insert(col, QVariant());
        else
            v.insert(col, t);
    }
    return v;
}

// A text returned here stops salvarClick, which shows it as the warning; empty text lets the save
// go on. The map arrives by reference before the conversion, so a change made to it here would be
// saved.
QString TFrmCadastro::ChecaGravacao(Valores&) {
    return QString();
}

void TFrmCadastro::incluirClick() {
    estado_ = Estado::Inserindo;
    // Emptied so that valoresDosControles cannot fall back on a lookup value of the row shown
    // before.
    atual_.clear();
    mostraValores(Valores());
    nFlagAlterar = false;
    HabilitaBotoes(2);
    travaControles();
    if (QWidget* w = controle(decl_.foco))
        w->setFocus();
    DicasInclusao(salvar, abandonar);
}

// The first keystroke on the record page of a register that auto-edits starts the edit: of the
// shown row, or of a new one when none is shown; what was typed stays.
void TFrmCadastro::editaAoDigitar() {
    // Later keystrokes of the same edit end here, so HabilitaBotoes flips the buttons once per
    // edit.
    if (!decl_.autoEdita || editando())
        return;
    if (atual_.value(nomeColunaRegistro()).isValid()) {
        estado_ = Estado::Alterando;
        nFlagAlterar = true;
        HabilitaBotoes(2);
        travaControles();
        AfterEdit();
    } else {
        estado_ = Estado::Inserindo;
        atual_.clear();
        nFlagAlterar = false;
        HabilitaBotoes(2);
        travaControles();
        AfterInsert();
    }
}

// Runs when typing starts a new record; incluirClick sets the same hints itself and does not pass
// through here. AfterEdit and alterarClick are paired in the same way.
void TFrmCadastro::AfterInsert() {
    DicasInclusao(salvar, abandonar);
}

void TFrmCadastro::AfterEdit() {
    DicasAlteracao(salvar, abandonar);
}

void TFrmCadastro::alterarClick() {
    if (!atual_.value(nomeColunaRegistro()).isValid()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    estado_ = Estado::Alterando;
    nFlagAlterar = true;
    HabilitaBotoes(2);
    travaControles();
    if (QWidget* w = controle(decl_.focoAlterar.isEmpty() ? decl_.foco : decl_.focoAlterar))
        w->setFocus();
    DicasAlteracao(salvar, abandonar);
}

void TFrmCadastro::excluirClick() {
    // The key is what the delete needs; the other column only confirms that a stored record is on
    // show.
    const QVariant chave = atual_.value(nomeColunaChave());
    if (!chave.isValid() || !atual_.value(nomeColunaRegistro()).isValid()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        // When the database refuses the delete, for instance because other rows still refer to
        // this one, the error is shown and the grid and the record stay as they were.
        ExcluiRegistro(*conexao_, decl_.tabela, decl_.chave, chave);
    } catch (const db::Error& e) {
        FormErro(QStringLiteral("Não Foi Possível Excluir O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    RecarregaAposExclusao();
}

void TFrmCadastro::RecarregaAposExclusao() {
    // Read before the query is opened again, which replaces the grid's rows. The record after the
    // deleted one now has this number; when the last of eight was deleted, row 7 becomes row 6.
    const int linha = linhaAtual();
    abreTabela(ultimoSql_, ultimosParams_);
    if (GridTable->rowCount() > 0)
        vaiParaLinha(qMin(linha, GridTable->rowCount() - 1));
    else
        mostraLinha(-1);
}

// The order matters: ChecaGravacao sees the values as typed, the conversion to column types
// follows, and only then does the transaction open. A failed check returns with the edit still
// under way and nothing written.
void TFrmCadastro::salvarClick() {
    Valores v = valoresDosControles();
    const QString aviso = ChecaGravacao(v);
    if (!aviso.isEmpty()) {
        Alerta(aviso);
        return;
    }
    if (const QString invalido = ConverteValoresRegistro(v, tipos_); !invalido.isEmpty()) {
        Alerta(invalido);
        return;
    }
    // Stays empty for an insert. For a change it holds the key as it was loaded and not as it now
    // reads in the controls, so the old row can still be identified when the key itself was
    // edited.
    std::optional<QVariant> chaveOriginal;
    if (estado_ != Estado::Inserindo)
        chaveOriginal = atual_.value(nomeColunaChave());
    Valores gravado;
    try {
        db::Transaction t(*conexao_, db::Isolation::ReadCommitted);
        const db::Result r = GravaRegistro(*conexao_, decl_.tabela, decl_.chave, v, chaveOriginal);
        // The returned row is kept because it can hold what the database filled in, such as a
        // generated code. Nulls are left out, as in mostraLinha.
        for (int c = 0; c < r.columns() && r.rows() > 0; ++c)
            if (!r.isNull(0, c))
                gravado.insert(r.columnName(c).toLower(), r.text(0, c));
        // Runs after the row is written, so the key is known, and before the commit, so an error
        // here undoes the row as well.
        GravaExtras(gravado);
        t.commit();
    } catch (const db::Error& e) {
        // Nothing of the save stays in the database; the row stays in editing to be corrected.
        if (ErroGravacao(e))
            return;
        FormErro(QStringLiteral("Não Foi Possível Gravar O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    // Stands outside the try and after the commit, so an error while reloading is not reported as
    // a failed save.
    ConcluiGravacao(gravado);
}

void TFrmCadastro::ConcluiGravacao(const Valores& gravado) {
    const QString tabela = db::identifier(decl_.tabela);
    estado_ = Estado::Navegando;
    nFlagAlterar = false;
    HabilitaBotoes(1);
    travaControles();
    const QVariant chave = gravado.value(nomeColunaChave());
    // A record saved before any search leaves no query to repeat, so one that finds just this
    // record by its key is made up and kept for later reloads.
    if (ultimoSql_.isEmpty()) {
        ultimoSql_ = QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ") +
                     db::identifier(decl_.chave) + QStringLiteral(" = :nValor ");
        ultimosParams_ = {{QStringLiteral("nValor"), chave}};
    }
    abreTabela(ultimoSql_, ultimosParams_);
    posicionaChave(chave);
    // Taken from the saved row and not from the grid, because the record need not match the last
    // search or may lie beyond the rows that posicionaChave looks through.
    atual_ = gravado;
    mostraValores(atual_);
    // Set last, because HabilitaBotoes and mostraLinha both clear this label.
    AvisoGravacao->setText(QStringLiteral("Registro Gravado Com Sucesso ! Código: ") + chave.toString());
}

void TFrmCadastro::posicionaChave(const QVariant& chave) {
    const int f = GridTable->fieldIndex(decl_.chave);
    if (f < 0)
        return;
    // Looked for among the first rows only: reading a result of a large table to its end would
    // stall the save (the record shows the saved row either way).
    constexpr int kLinhasProcuradas = 2000;
    for (int r = 0; r < kLinhasProcuradas; ++r) {
        // Loads more rows only when the search runs off the loaded ones, and gives up when a fetch
        // brings none, so text() is not asked for a missing row.
        if (r >= GridTable->rowCount()) {
            if (!GridTable->canFetchMore(QModelIndex()))
                return;
            GridTable->fetchMore(QModelIndex());
            if (r >= GridTable->rowCount())
                return;
        }
        if (GridTable->text(r, f) == chave.toString()) {
            // With signals blocked, the move does not reach mostraLinha, and the record is loaded
            // once, by ConcluiGravacao.
            QSignalBlocker b(Grid->selectionModel());
            Grid->setCurrentIndex(GridTable->index(r, 0));
            return;
        }
    }
}

// Nothing was written during the edit, so showing the current grid row again is enough to discard
// it; with no current row the page goes blank.
void TFrmCadastro::abandonarClick() {
    estado_ = Estado::Navegando;
    nFlagAlterar = false;
    HabilitaBotoes(1);
    travaControles();
    mostraLinha(linhaAtual());
}

QString TFrmCadastro::RetornaTipoCampo(const QString& NomeCampo) const {
    if (!tipos_.contains(NomeCampo.toLower()))
        return QStringLiteral("DESCONHECIDO");
    return TipoCampoPorOid(tipoColuna(NomeCampo));
}

bool TFrmCadastro::ValidaDados(const QString& aValor) {
    return ValidaChavePesquisa(RetornaTipoCampo(NomeCampoExibido(CampoPesquisa->currentText())), aValor);
}

// Turns the chosen display name back into a column and checks the key against its type. The query
// is then built in two steps: first the condition on that column, then the register's own
// condition and order.
void TFrmCadastro::ChavePesquisaPropertiesButtonClick() {
    QString coluna = NomeCampoExibido(CampoPesquisa->currentText());
    // The searched column is one of the table's own, whatever the list shows.
    for (const QString& c : colunas_)
        if (c.compare(coluna, Qt::CaseInsensitive) == 0)
            coluna = c;
    const QString tipo = RetornaTipoCampo(coluna);
    const QString chave = ChavePesquisa->text();
    if (!ConfereChavePesquisa(tipo, chave))
        return;
    // The column comes only from the register's own list; the key travels as a parameter.
    if (!colunas_.contains(coluna))
        return;
    SqlPesquisa p =
        MontaPesquisa(decl_.tabela, decl_.colunaRegistro.isEmpty() ? decl_.chave : decl_.colunaRegistro,
                      coluna, tipo, chave);
    CompletaPesquisa(p, decl_.condicaoPesquisa, decl_.ordemPesquisa, colunas_);
    AbrePesquisa(p.sql, p.params);
}

bool TFrmCadastro::ConfereChavePesquisa(const QString& tipo, const QString& chave) {
    if (!ValidaChavePesquisa(tipo, chave)) {
        Alerta(QStringLiteral("Dados Para Pesquisa Não São Válidos !"), QStringLiteral("Aviso"));
        ChavePesquisa->setFocus();
        return false;
    }
    if (chave.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Preencha O Que Vai Ser Pesquisado !"), QStringLiteral("Aviso"));
        ChavePesquisa->setFocus();
        return false;
    }
    return true;
}

void TFrmCadastro::AbrePesquisa(const QString& sql, const db::Params& params) {
    // A search that fails stops here, so the current row is not moved.
    if (!tulvar::ui::guarded([&] { abreTabela(sql, params); }))
        return;
    ColocaMascaraCampos();
    if (GridTable->rowCount() > 0)
        vaiParaLinha(0);
    else
        mostraLinha(-1);
}

// Returns true when the key is used up and must not reach the box. Up and Down move through the
// grid while the focus stays on the search text.
bool TFrmCadastro::ChavePesquisaKeyDown(QKeyEvent* event) {
    // Leaves out the keypad flag, so arrows on the numeric pad compare like the others.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const bool acima = event->key() == Qt::Key_Up;
        if (mods == Qt::ControlModifier) {
            if (acima) {
                vaiParaLinha(0);
            } else {
                GridTable->fetchAll();
                vaiParaLinha(GridTable->rowCount() - 1);
            }
            return false; // passed on to the box
        }
        // Up on the first row asks for -1, which is clamped to 0; Down with no current row goes
        // from -1 to 0.
        vaiParaLinha(linhaAtual() + (acima ? -1 : 1));
        return true;
    }
    if (event->key() == Qt::Key_F6 && mods == Qt::NoModifier) {
        ChavePesquisaPropertiesButtonClick();
        return true;
    }
    return false;
}

// Returns true to use up the key. The handlers are called directly, which bypasses the disabling
// of the buttons, so each case tests isEnabled() itself; without that, F2 during an edit would
// make HabilitaBotoes flip the buttons back.
bool TFrmCadastro::FormKeyDown(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F2:
        if (!incluir->isEnabled())
            return true;
        Paginas->setCurrentWidget(PaginaCadastro);
        incluirClick();
        return true;
    case Qt::Key_F3:
        if (excluir->isEnabled())
            excluirClick();
        return true;
    case Qt::Key_F4:
        if (!alterar->isEnabled())
            return true;
        Paginas->setCurrentWidget(PaginaCadastro);
        alterarClick();
        return true;
    case Qt::Key_F6:
        if (Paginas->currentWidget() != PaginaCadastro)
            return false; // on the search page the focused control has it
        if (incluir->isEnabled()) {
            Paginas->setCurrentWidget(PaginaPesquisa);
            CampoPesquisa->setFocus();
        }
        return true;
    case Qt::Key_F7:
        if (salvar->isEnabled())
            salvarClick();
        return true;
    case Qt::Key_F8:
        if (abandonar->isEnabled())
            abandonarClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves the focus like Tab and is used up, so the focused control does not receive
        // it.
        focusNextChild();
        return true;
    default:
        return false;
    }
}

void TFrmCadastro::GridTableCellDblClick() {
    if (!editando())
        Paginas->setCurrentWidget(PaginaCadastro);
}

// Returning true swallows the key and false lets it go on to the control. The keys in comandos_
// are tried first, then those of the window, and last those of the search box.
bool TFrmCadastro::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // isAncestorOf does not reach across window borders, so keys typed in a dialog opened from
        // here pass untouched.
        if (!w || (w != this && !isAncestorOf(w)))
            return false;
        // Seen once, by the widget that has the focus, before it acts.
        QWidget* foco = QApplication::focusWidget();
        // A key that a control does not accept is offered to its parents in turn and passes this
        // filter each time; without the test one F7 could save more than once. When the focus is
        // elsewhere, only the window itself counts.
        const bool focoAqui = foco && (foco == this || isAncestorOf(foco));
        if (focoAqui ? w != foco : w != this)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // An entry in comandos_ for a key such as F6 takes the place of the built-in action.
        if (const auto comando = comandos_.constFind(k->key());
            comando != comandos_.constEnd() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            (*comando)();
            return true;
        }
        if (FormKeyDown(k))
            return true;
        if (w == ChavePesquisa)
            return ChavePesquisaKeyDown(k);
        return false;
    });
}

// An enabled salvar stands for an edit in progress, so closing is refused until it is saved or
// abandoned. Escape is held to the same rule, because close() leads to closeEvent.
bool TFrmCadastro::FormCloseQuery() {
    if (salvar->isEnabled()) {
        Alerta(QStringLiteral("Não Foi Possível Executar A Operação Pois Existe\r\nUma ") +
               (nFlagAlterar ? QStringLiteral("Alteração") : QStringLiteral("Inclusão")) +
               QStringLiteral(" Está Em Andamento !"));
        return false;
    }
    return true;
}

void TFrmCadastro::closeEvent(QCloseEvent* event) {
    tulvar::ui::guarded([&] {
        if (FormCloseQuery())
            event->accept();
        else
            event->ignore();
    });
}
