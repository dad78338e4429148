/*
 * Keeps the register of CFOP codes, with a multi-line description and a mark for taking stock out.
 * The base form handles the code and the mark, while the description is an editor added here, so
 * loading, saving and locking it are done by the overrides at the end. Saving first passes through
 * ConfereCfop, which needs the code the record had when the edit began; that is why incluirClick
 * and alterarClick set lembrado_ before calling the base form.
 */
#include "nfe/uFrmCadastroCfop.h"

#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace tulvar;

TFrmCadastroCfop* FrmCadastroCfop = nullptr;

namespace {
// The largest code the register takes.
constexpr qint64 kMaiorCfop = 9999;

DeclaracaoCadastro declaracaoCfop() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De CFOP ");
    d.tabela = QStringLiteral("cfop");
    d.chave = QStringLiteral("cfop");
    d.foco = QStringLiteral("cfop");
    d.skin = DeclaracaoCadastro::Skin::SemAtualizacao;
    CampoCadastro cfop{QStringLiteral("cfop"), QStringLiteral("CFOP")};
    cfop.tamanhoMaximo = 8;
    CampoCadastro baixa{QStringLiteral("baixar_estoque_nfe"),
                        QStringLiteral("Ao Emitir NFe Baixar do estoque?"), CampoCadastro::Tipo::Marcacao};
    d.campos = {cfop, baixa};
    return d;
}
} // namespace

// The checks run from cheapest to dearest, and the database is asked last. The text is trimmed
// first, so blanks alone count as not informed.
TRecusaCfop ConfereCfop(db::Connection& conexao, const QString& codigo,
                        const std::optional<qint64>& lembrado) {
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return TRecusaCfop::NaoInformado;
    // Testing each character refuses signs and separators, so "-5102" and "5.102" are invalid
    // although the first would convert to a number.
    for (QChar c : t)
        if (!c.isDigit())
            return TRecusaCfop::Invalido;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // The field takes up to eight characters, so the limit is applied here: 9999 passes and 10000
    // does not.
    if (!ok || n > kMaiorCfop)
        return TRecusaCfop::Invalido;
    // A record saved under its own code would otherwise find itself in the table and be refused.
    // When changing 5102, typing 5102 passes and typing 5101 is looked up. An empty `lembrado`
    // equals no number, so a new record is always looked up.
    if (lembrado == n)
        return TRecusaCfop::Nenhuma;
    const db::Result r = conexao.exec(QStringLiteral("SELECT * FROM cfop WHERE cfop = :pCfop"),
                                      {{QStringLiteral("pCfop"), n}});
    return r.isEmpty() ? TRecusaCfop::Nenhuma : TRecusaCfop::JaCadastrado;
}

TFrmCadastroCfop::TFrmCadastroCfop(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoCfop(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroCfop"));
    // The description takes several lines, between the code and the stock box.
    descricao = new QPlainTextEdit(PaginaCadastro);
    descricao->setObjectName(QStringLiteral("descricao"));
    descricao->setTabChangesFocus(true);
    descricao->setMinimumWidth(480);
    descricao->setMaximumHeight(110);
    auto* rotulo = new QLabel(QStringLiteral("Descrição"), PaginaCadastro);
    rotulo->setObjectName(QStringLiteral("lbldescricao"));
    rotulo->setBuddy(descricao);
    QGridLayout* g = PainelCampos();
    QWidget* baixa = controle(QStringLiteral("baixar_estoque_nfe"));
    // The stock box is taken out of the place the base form gave it and put back below the
    // description, which uses grid rows 2 and 3.
    g->removeWidget(baixa);
    if (QLabel* vazio = PaginaCadastro->findChild<QLabel*>(QStringLiteral("lblbaixar_estoque_nfe"))) {
        g->removeWidget(vazio);
        vazio->hide();
    }
    g->addWidget(rotulo, 2, 0);
    g->addWidget(descricao, 3, 0);
    g->addWidget(baixa, LinhasCampos() + 1, 0);
    editor(QStringLiteral("cfop"))->setMaximumWidth(120);
    editor(QStringLiteral("cfop"))->setMinimumWidth(120);
    // Typed in upper case, as the national list is.
    ui::connectGuarded(descricao, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = descricao->toPlainText();
        if (t == t.toUpper())
            return;
        const int pos = descricao->textCursor().position();
        // setPlainText would emit textChanged again and re-enter this handler.
        const QSignalBlocker b(descricao);
        descricao->setPlainText(t.toUpper());
        QTextCursor c = descricao->textCursor();
        // Replacing the text sends the cursor to the start, so its position is restored. The limit
        // is there because changing case can change the length of a text, and a position past the
        // end is not valid.
        c.setPosition(qMin(pos, int(descricao->toPlainText().size())));
        descricao->setTextCursor(c);
    });
    // The form opens without an edit in progress; ControlesLiberados lifts this when the controls
    // are released.
    descricao->setReadOnly(true);
    setTabOrder(editor(QStringLiteral("cfop")), descricao);
    setTabOrder(descricao, baixa);
}

void TFrmCadastroCfop::incluirClick() {
    // A new record has no code of its own, so any code already in the table is a duplicate.
    lembrado_.reset();
    TFrmCadastro::incluirClick();
}

void TFrmCadastroCfop::alterarClick() {
    bool ok = false;
    const qint64 c = registroAtual().value(QStringLiteral("cfop")).toString().toLongLong(&ok);
    // If the record's code does not convert to a number, nothing is remembered and the code is
    // checked like a new one.
    lembrado_ = ok ? std::optional<qint64>(c) : std::nullopt;
    TFrmCadastro::alterarClick();
}

// Each refusal shows its message, returns the focus to the code and leaves the edit open; the base
// save is reached just when there is none.
void TFrmCadastroCfop::salvarClick() {
    QLineEdit* cfop = editor(QStringLiteral("cfop"));
    switch (ConfereCfop(conexao(), cfop->text(), lembrado_)) {
    case TRecusaCfop::NaoInformado:
        Aviso(QStringLiteral("Cfop Não Informado !"));
        cfop->setFocus();
        return;
    case TRecusaCfop::Invalido:
        Alerta(QStringLiteral("Cfop Inválido !"));
        cfop->setFocus();
        return;
    case TRecusaCfop::JaCadastrado:
        Aviso(QStringLiteral("Cfop Já Cadastrado !"));
        cfop->setFocus();
        return;
    case TRecusaCfop::Nenhuma:
        break;
    }
    TFrmCadastro::salvarClick();
}

QString TFrmCadastroCfop::ChecaGravacao(Valores& valores) {
    const QString t = descricao->toPlainText();
    // The description is not among the declared fields, so it is added to the values by hand.
    // Blank text becomes null; other text is kept as typed, outer spaces included.
    valores.insert(QStringLiteral("descricao"), t.trimmed().isEmpty() ? QVariant() : QVariant(t));
    return QString();
}

void TFrmCadastroCfop::MostraRegistro(const Valores& valores) {
    // With the signal blocked, a stored description in lower case is shown as it is, not turned
    // into capitals merely by being displayed.
    const QSignalBlocker b(descricao);
    descricao->setPlainText(valores.value(QStringLiteral("descricao")).toString());
}

void TFrmCadastroCfop::ControlesLiberados(bool livre) {
    if (descricao)
        descricao->setReadOnly(!livre);
}
