/*
 * Adds shared behaviour to record windows derived from TFrmCadastroExtras. LigaCodigo stores an
 * entry in codigos_ and a name in desabilitadosGravados; the typing, button and F6 handlers later
 * find the entry by its column name, and ChecaGravacao uses the name list when the row is saved. A
 * code found, chosen or emptied ends in CodigoMudou, and a new row passes through PreencheNovo,
 * two hooks that a derived window can override.
 */
#include "payables/CadastroFixas.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/BotoesCadastro.h"
#include "shell/DelegadoMoeda.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>

using namespace tulvar;

TCadastroFixas::TCadastroFixas(DeclaracaoCadastro declaracao, QWidget* parent, db::Connection* conexao)
    : TFrmCadastroExtras(std::move(declaracao), parent, conexao) {
    // The window fills the screen.
    setMinimumSize(813, 417);
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so a limit set before this cannot hold the
    // maximized window back.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(Qt::WindowMaximized);
}

DeclaracaoCadastro TCadastroFixas::Declaracao(const QString& caption, const QString& tabela,
                                              const QString& foco) {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = caption;
    d.tabela = tabela;
    d.chave = QStringLiteral("id");
    d.foco = foco;
    d.autoEdita = true;
    d.foraDaPesquisa = {QStringLiteral("id")};
    return d;
}

QPushButton* TCadastroFixas::CriaTransferir(const QString& texto, const QString& dica,
                                            const std::function<void()>& acao) {
    auto* b = new QPushButton(texto, PaginaPesquisa);
    b->setObjectName(QStringLiteral("transferir"));
    b->setToolTip(dica);
    b->setMinimumHeight(32);
    if (auto* l = qobject_cast<QBoxLayout*>(PaginaPesquisa->layout()))
        l->addWidget(b, 0, Qt::AlignLeft);
    ui::connectGuarded(b, &QPushButton::clicked, this, acao);
    ComandoTecla(Qt::Key_F9, acao);
    return b;
}

// An empty result stands for both No and a failure; the failure has already been shown, so the
// caller has no message to add.
std::optional<payables::TransferenciaFixas> TCadastroFixas::TransfereMes(const QString& pergunta,
                                                                         Transferencia transferencia) {
    if (!Pergunta(pergunta))
        return std::nullopt;
    try {
        return transferencia(conexao(), Clock::today());
    } catch (const std::exception&) {
        Erro(QStringLiteral("Ocorreru um erro inesperado!!"));
        return std::nullopt;
    }
}

TDelegadoListaFixas* TCadastroFixas::ColunasGrade(int colunaValor, int colunaLista) {
    // A view does not own its delegates, so Grid is their parent and deletes them. The returned
    // list delegate starts without names and shows the raw codes until setNomes is called.
    Grid->setItemDelegateForColumn(colunaValor, new TDelegadoMoeda(Grid));
    auto* lista = new TDelegadoListaFixas(Grid);
    Grid->setItemDelegateForColumn(colunaLista, lista);
    return lista;
}

// Call it once for each code column: a second call would add another entry and connect the signals
// twice, so one lookup would run two times.
void TCadastroFixas::LigaCodigo(const QString& codigo, const QString& nome, const QString& tabela,
                                const QString& titulo, bool teclaF6) {
    QLineEdit* caixa = editor(codigo);
    // Nine digits give at most 999999999, far inside the range of toLongLong. The pattern also
    // accepts an empty box, which matters because editingFinished is emitted only for acceptable
    // input.
    caixa->setMaxLength(9);
    caixa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), caixa));
    if (teclaF6)
        caixa->setToolTip(QStringLiteral("[F6] - Pesquisar Código"));
    editor(nome)->setEnabled(false);
    CampoCodigo c{codigo, nome, tabela, titulo, nullptr, teclaF6};
    QGridLayout* grade = nullptr;
    // The ellipsis goes into the grid that holds the box, which may be a nested one; indexOf gives
    // -1 for the others. Without a match PainelCampos() is used.
    for (QGridLayout* g : PaginaCadastro->findChildren<QGridLayout*>())
        if (g->indexOf(caixa) >= 0)
            grade = g;
    c.botao = BotaoDaCaixa(grade ? grade : PainelCampos(), caixa, codigo + QStringLiteral("Botao"));
    codigos_.append(c);
    desabilitadosGravados << nome;
    // The lambdas keep the column name and not a pointer, since a later append to codigos_ may
    // move its entries.
    ui::connectGuarded(c.botao, &QToolButton::clicked, this,
                       [this, codigo] { CodigoPropertiesButtonClick(codigo); });
    ui::connectGuarded(caixa, &QLineEdit::editingFinished, this,
                       [this, codigo] { CodigoPropertiesEditValueChanged(codigo); });
}

// The pointer leads into codigos_ and holds only while that list is unchanged; a column not linked
// by LigaCodigo gives null.
const TCadastroFixas::CampoCodigo* TCadastroFixas::campoCodigo(const QString& coluna) const {
    for (const CampoCodigo& c : codigos_)
        if (c.codigo == coluna)
            return &c;
    return nullptr;
}

QToolButton* TCadastroFixas::botaoCodigo(const QString& coluna) const {
    const CampoCodigo* c = campoCodigo(coluna);
    return c ? c->botao : nullptr;
}

void TCadastroFixas::CodigoPropertiesEditValueChanged(const QString& coluna) {
    const CampoCodigo* c = campoCodigo(coluna);
    if (!c || !editando())
        return;
    QLineEdit* codigo = editor(c->codigo);
    QLineEdit* nome = editor(c->nome);
    const QString texto = codigo->text().trimmed();
    if (texto.isEmpty()) {
        // CodigoMudou is called only if a name was showing, so leaving a field that was already
        // empty triggers nothing.
        if (!nome->text().isEmpty()) {
            nome->clear();
            CodigoMudou(coluna);
        }
        codigo->clear();
        return;
    }
    // A table name cannot be a bound parameter, so it passes through db::identifier; the code
    // itself is bound as a number.
    const db::Result r = conexao().exec(QStringLiteral("select nome from ") + db::identifier(c->tabela) +
                                            QStringLiteral(" where codigo = :nCod"),
                                        {{QStringLiteral("nCod"), texto.toLongLong()}});
    if (r.isEmpty()) {
        {
            const QSignalBlocker b(codigo);
            codigo->clear();
        }
        nome->clear();
        CodigoMudou(coluna);
        Alerta(QStringLiteral("Código Não Encontrado !"));
        codigo->setFocus();
        return;
    }
    {
        // The code is written back as a number, so 007 becomes 7, with the box's signals held back
        // during the rewrite.
        const QSignalBlocker b(codigo);
        codigo->setText(QString::number(texto.toLongLong()));
    }
    nome->setText(r.text(0, 0));
    nome->setCursorPosition(0);
    CodigoMudou(coluna);
}

void TCadastroFixas::CodigoPropertiesButtonClick(const QString& coluna) {
    const CampoCodigo* c = campoCodigo(coluna);
    if (!c)
        return;
    editaAoDigitar();
    if (!editando())
        return;
    TPesquisaDados p(this);
    if (!PesquisaCadastro(p, this, conexao(), c->titulo, c->tabela, QStringLiteral("codigo"),
                          QStringLiteral("nome"), QStringLiteral("nome, codigo"),
                          {QStringLiteral("Nome"), QStringLiteral("Código")}))
        return;
    {
        const QSignalBlocker b(editor(c->codigo));
        editor(c->codigo)->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    }
    editor(c->nome)->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
    editor(c->nome)->setCursorPosition(0);
    CodigoMudou(coluna);
}

GrupoOpcoes* TCadastroFixas::Opcoes(const QString& coluna, const QString& titulo) {
    GrupoOpcoes* g = extras.opcoes(
        coluna, titulo,
        {{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}});
    g->setParent(PaginaCadastro);
    // clicked is emitted for the user's click and not for setChecked, so checking a button from
    // code does not start an edit.
    for (QAbstractButton* b : g->findChildren<QAbstractButton*>())
        ui::connectGuarded(b, &QAbstractButton::clicked, this, [this] { editaAoDigitar(); });
    return g;
}

void TCadastroFixas::incluirClick() {
    TFrmCadastroExtras::incluirClick();
    AfterInsert();
}

void TCadastroFixas::AfterInsert() {
    PreencheNovo();
    DicasInclusao(salvar, abandonar);
}

void TCadastroFixas::AfterEdit() {
    salvar->setToolTip(QStringLiteral("Salvar Alteração do Registo"));
    abandonar->setToolTip(QStringLiteral("Abandonar Alteração do Registo"));
}

bool TCadastroFixas::FormKeyDown(QKeyEvent* event) {
    // F6 with Ctrl or Alt goes on to the base class, and so does a plain F6 when the focus is not
    // in a code box linked with teclaF6.
    if (event->key() == Qt::Key_F6 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        for (const CampoCodigo& c : codigos_)
            if (c.teclaF6 && QApplication::focusWidget() == editor(c.codigo)) {
                CodigoPropertiesButtonClick(c.codigo);
                return true;
            }
    return TFrmCadastroExtras::FormKeyDown(event);
}

QString TCadastroFixas::ChecaGravacao(Valores& valores) {
    TFrmCadastroExtras::ChecaGravacao(valores);
    gravaDesabilitados(valores, desabilitadosGravados);
    return QString();
}

QString TDelegadoListaFixas::displayText(const QVariant& valor, const QLocale& local) const {
    // A code with no name in the list falls back to the base class text, so the cell still shows
    // the code.
    const auto nome = nomes_.constFind(valor.toString());
    return nome != nomes_.constEnd() ? *nome : QStyledItemDelegate::displayText(valor, local);
}

QHash<QString, QString> PreencheListaFixas(QComboBox* lista, const db::Result& linhas) {
    QHash<QString, QString> nomes;
    lista->clear();
    for (int r = 0; r < linhas.rows(); ++r) {
        lista->addItem(linhas.text(r, 0), linhas.text(r, 1));
        nomes.insert(linhas.text(r, 1), linhas.text(r, 0));
    }
    // A combo box selects its first item by itself when filled from empty; -1 leaves nothing
    // chosen until a value is set.
    lista->setCurrentIndex(-1);
    return nomes;
}
