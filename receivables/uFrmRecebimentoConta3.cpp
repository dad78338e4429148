/*
 * Runs the modal dialog that takes one cheque into the temporary table named by TabelaTemp.
 * incluirClick checks the fields and inserts a row, excluirClick deletes the selected one, and
 * both then call Recarrega, so the grid shows what the database holds. The buttons and the F2, F3
 * and Escape keys lead to the same slots. The table must exist before the dialog is shown, because
 * showEvent runs FormShow, which queries it. Confirma tells afterwards how the dialog ended.
 */
#include "receivables/uFrmRecebimentoConta3.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "pos/ControlesPagamento.h"
#include "receivables/PagamentoRecebimento.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::pos;

namespace {
// Used both to write the preset date and to read the typed one, so it has to keep matching the
// 99/99/9999 input mask of data_pre.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QLineEdit* Texto(const char* nome, int tamanho, bool digitos, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    if (digitos)
        InstalaSomenteNumeros(e);
    else
        InstalaMaiusculas(e);
    return e;
}

// A number field left blank stores nothing.
QVariant Numero(const QLineEdit* e) {
    // toLongLong clears ok for blank text, and the null QVariant then reaches the INSERT as NULL.
    // Leading zeros are not kept: "001" is stored as 1.
    bool ok = false;
    const qint64 n = e->text().trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}
} // namespace

TFrmRecebimentoConta3::TFrmRecebimentoConta3(db::Connection& conexao, const QString& tabelaTemp,
                                             QWidget* parent)
    : QDialog(parent), TabelaTemp(tabelaTemp), conexao_(conexao) {
    setObjectName(QStringLiteral("FrmRecebimentoConta3"));
    setWindowTitle(QStringLiteral("Recebimento De Conta"));
    setModal(true);
    resize(640, 360);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    titular = Texto("titular", 45, false, this);
    cpf_cnpj = Texto("cpf_cnpj", 20, false, this);
    banco = Texto("banco", 3, true, this);
    agencia = Texto("agencia", 4, true, this);
    conta = Texto("conta", 10, true, this);
    cheque = Texto("cheque", 10, true, this);
    valor = new TEditorValor("valor", this);
    data_pre = new QLineEdit(this);
    data_pre->setObjectName(QStringLiteral("data_pre"));
    data_pre->setInputMask(QStringLiteral("99/99/9999"));
    const QList<QPair<QString, QWidget*>> campos = {
        {QStringLiteral("Titular"), titular}, {QStringLiteral("CPF/CNPJ"), cpf_cnpj},
        {QStringLiteral("Banco"), banco},     {QStringLiteral("Agência"), agencia},
        {QStringLiteral("Conta"), conta},     {QStringLiteral("Cheque"), cheque},
        {QStringLiteral("Valor"), valor},     {QStringLiteral("Data Pré"), data_pre}};
    int i = 0;
    for (const auto& [rotulo, campo] : campos) {
        // Even positions fill columns 0 and 1, odd ones columns 2 and 3: Cheque, at i = 5, gets
        // row 2, with its label in column 2 and its field in column 3.
        g->addWidget(Rotulo(rotulo, this), i / 2, (i % 2) * 2);
        g->addWidget(campo, i / 2, (i % 2) * 2 + 1);
        campo->installEventFilter(this);
        ++i;
    }
    v->addLayout(g);
    Cheques = new TListaTrabalho("GridCheques",
                                 {{QStringLiteral("banco"), QStringLiteral("Banco")},
                                  {QStringLiteral("agencia"), QStringLiteral("Agência")},
                                  {QStringLiteral("conta"), QStringLiteral("Conta")},
                                  {QStringLiteral("cheque"), QStringLiteral("Cheque")},
                                  {QStringLiteral("valor"), QStringLiteral("Valor")},
                                  {QStringLiteral("data_pre"), QStringLiteral("Data Pré")}},
                                 this);
    v->addWidget(Cheques, 1);
    auto* botoes = new QHBoxLayout;
    incluir = new QPushButton(QStringLiteral(" &Incluir - [F2] "), this);
    incluir->setObjectName(QStringLiteral("incluir"));
    excluir = new QPushButton(QStringLiteral("&Excluir - [F3] "), this);
    excluir->setObjectName(QStringLiteral("excluir"));
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    for (QPushButton* b : {incluir, excluir, confirmar, cancelar}) {
        // Auto-default buttons of a QDialog are pressed by Enter, which this dialog uses to move
        // between fields.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    ui::connectGuarded(incluir, &QPushButton::clicked, this, &TFrmRecebimentoConta3::incluirClick);
    ui::connectGuarded(excluir, &QPushButton::clicked, this, &TFrmRecebimentoConta3::excluirClick);
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmRecebimentoConta3::confirmarClick);
    ui::connectGuarded(cancelar, &QPushButton::clicked, this, &TFrmRecebimentoConta3::cancelarClick);
}

TFrmRecebimentoConta3::~TFrmRecebimentoConta3() {
    tulvar::ui::markClosing(this);
}

QString TFrmRecebimentoConta3::Tabela() const {
    // A table name cannot be a bound parameter, so it goes into the SQL text, passed through
    // db::identifier first.
    return db::identifier(TabelaTemp);
}

void TFrmRecebimentoConta3::DefineDataPre(const QDate& data) {
    data_pre->setText(data.isValid() ? data.toString(kFormatoData) : QString());
}

// A sum over no rows is NULL in SQL; coalesce turns it into 0, so an empty table gives zero.
Decimal TFrmRecebimentoConta3::SomaCheques() {
    return conexao_.exec(QStringLiteral("SELECT coalesce(sum(valor), 0) FROM ") + Tabela())
        .decimal(0, 0)
        .value_or(Decimal(0, 2));
}

// Runs FormShow on each show. FormShow leaves the entry fields alone, so a date or amount preset
// before the dialog opens survives.
void TFrmRecebimentoConta3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::guarded([this] { FormShow(); });
}

void TFrmRecebimentoConta3::FormShow() {
    // Reset here so that closing the window without a button leaves it false, even when the same
    // dialog was confirmed earlier.
    Confirma = false;
    Recarrega();
    titular->setFocus();
}

// SELECT * also brings lancamento, which is not a grid column but which excluirClick looks up in
// the model.
void TFrmRecebimentoConta3::Recarrega() {
    Cheques->Recarrega(conexao_,
                       QStringLiteral("SELECT * FROM ") + Tabela() + QStringLiteral(" ORDER BY lancamento"));
}

void TFrmRecebimentoConta3::LimpaCampos() {
    for (QLineEdit* e : {titular, cpf_cnpj, banco, agencia, conta, cheque, data_pre})
        e->clear();
    valor->Mostra(Decimal(0, 2));
}

void TFrmRecebimentoConta3::incluirClick() {
    // Counted in the database, so the limit also holds for a row put in during an earlier showing
    // of the dialog.
    const qint64 linhas =
        conexao_.exec(QStringLiteral("SELECT count(*) FROM ") + Tabela()).integer(0, 0).value_or(0);
    if (linhas >= 1) {
        Alerta(QStringLiteral("Apenas 1 cheque pode ser incluido !"));
        titular->setFocus();
        return;
    }
    // A blank masked field reads as "//", so a missing date and an impossible one such as
    // 31/02/2024 both end as an invalid QDate, refused further down.
    const QDate data = QDate::fromString(data_pre->text().trimmed(), kFormatoData);
    const auto recusa = [](const char* mensagem, QWidget* foco) {
        Alerta(QString::fromUtf8(mensagem));
        foco->setFocus();
    };
    if (titular->text().trimmed().isEmpty())
        return recusa("Nome Do Titular Não Foi Informado !", titular);
    // An amount still being typed is settled as leaving its field would (F2 includes from inside
    // it): refused, the entry stays on it.
    if (!valor->Conclui()) {
        valor->setFocus();
        return;
    }
    // Rounded before the sign test: 0.004 becomes 0.00 and is refused, while 10.125 is stored as
    // 10.12.
    const Decimal v = valor->Valor().rounded(2, Rounding::HalfEven);
    if (v.sign() <= 0)
        return recusa(tulvar::receivables::kValorInvalido, valor);
    if (!data.isValid())
        return recusa("Data Pré Não Foi Informada !", data_pre);
    // linhas is 0 at this point, so lancamento is 1. Only holder, amount and date are required;
    // the bank numbers may go in as NULL.
    conexao_.exec(QStringLiteral("INSERT INTO ") + Tabela() +
                      QStringLiteral(" (lancamento, titular, cpf_cnpj, banco, agencia, conta, cheque, valor, "
                                     "data_pre) VALUES (:pLanc, :pTit, :pDoc, :pBanco, :pAg, :pConta, "
                                     ":pCheque, :pValor, :pData)"),
                  {{QStringLiteral("pLanc"), linhas + 1},
                   {QStringLiteral("pTit"), titular->text().trimmed().toUpper()},
                   {QStringLiteral("pDoc"), cpf_cnpj->text().trimmed().toUpper()},
                   {QStringLiteral("pBanco"), Numero(banco)},
                   {QStringLiteral("pAg"), Numero(agencia)},
                   {QStringLiteral("pConta"), Numero(conta)},
                   {QStringLiteral("pCheque"), Numero(cheque)},
                   {QStringLiteral("pValor"), QVariant::fromValue(v)},
                   {QStringLiteral("pData"), data}});
    Recarrega();
    if (RepeteCheque) {
        data_pre->clear();
        valor->setFocus();
        return;
    }
    LimpaCampos();
    titular->setFocus();
}

void TFrmRecebimentoConta3::excluirClick() {
    const QModelIndex i = Cheques->Grade->currentIndex();
    const int campo = Cheques->Modelo->fieldIndex(QStringLiteral("lancamento"));
    // No row is current, or the model has no lancamento column to identify it by.
    if (!i.isValid() || campo < 0)
        return;
    // A NULL lancamento would match no row in the DELETE.
    const std::optional<qint64> lancamento = Cheques->Modelo->integer(i.row(), campo);
    if (!lancamento)
        return;
    conexao_.exec(QStringLiteral("DELETE FROM ") + Tabela() + QStringLiteral(" WHERE lancamento = :pLanc"),
                  {{QStringLiteral("pLanc"), *lancamento}});
    Recarrega();
}

// Writes nothing itself: data typed but not included through incluirClick are not in the table.
void TFrmRecebimentoConta3::confirmarClick() {
    Confirma = true;
    accept();
}

void TFrmRecebimentoConta3::cancelarClick() {
    Confirma = false;
    reject();
}

// Clicks the buttons rather than calling the slots, so a disabled button also blocks its key.
// Escape is caught before QDialog, whose own handling would reject the dialog.
void TFrmRecebimentoConta3::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        switch (e->key()) {
        case Qt::Key_Escape: // confirms, as the payment dialog does
            confirmar->click();
            return;
        case Qt::Key_F2:
            incluir->click();
            return;
        case Qt::Key_F3:
            excluir->click();
            return;
        default:
            QDialog::keyPressEvent(e);
        }
    });
}

// Returning true swallows the Enter that moved the focus, so neither the field nor the dialog
// handles it again.
bool TFrmRecebimentoConta3::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress)
        if (ui::enterMovesOn(this, static_cast<QKeyEvent*>(e)))
            return true;
    return QDialog::eventFilter(o, e);
}
