/*
 * Builds the department register from a field declaration and adds one control of its own: a
 * printer combo whose value lives in parametros_departamentos, keyed by station and department.
 * Showing a row reads that printer through TabelaManipulaAfterScroll; on saving, ChecaGravacao
 * checks it and GravaExtras writes it. departamentoParametros_ and parametros_ remember the last
 * read, so that showing the same department again need not query. The imprimir tick shows or hides
 * the combo and makes a printer mandatory.
 */
#include "catalogue/UFrmCadastroDepartamentos.h"

#include "platform/ui/Guard.h"

#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_sistema.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;

TFrmCadastroDepartamentos* FrmCadastroDepartamentos = nullptr;

std::optional<QString> ImpressoraDepartamento(db::Connection& conexao, int estacao, qint64 departamento) {
    const db::Result r =
        conexao.exec(QStringLiteral("select *from parametros_departamentos where \n"
                                    "estacao = :wE and codigo_departamento =:wCOD"),
                     {{QStringLiteral("wE"), estacao}, {QStringLiteral("wCOD"), departamento}});
    // No row and an empty printer name are different answers: the first gives nullopt, the second
    // an empty string.
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, QStringLiteral("impressora"));
}

void GravaImpressoraDepartamento(db::Connection& conexao, int estacao, qint64 departamento,
                                 const QString& impressora) {
    const db::Params p = {{QStringLiteral("wE"), estacao},
                          {QStringLiteral("wCOD"), departamento},
                          {QStringLiteral("wImp"), impressora}};
    const db::Result r = conexao.exec(QStringLiteral("update parametros_departamentos set impressora = :wImp "
                                                     "where estacao = :wE and codigo_departamento = :wCOD"),
                                      p);
    // No row touched is taken to mean that none exists yet, so the same three parameters serve
    // again for the insert.
    if (r.affected() == 0)
        conexao.exec(
            QStringLiteral("insert into parametros_departamentos (estacao, codigo_departamento, impressora) "
                           "values (:wE, :wCOD, :wImp)"),
            p);
}

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Departamentos");
    d.tabela = QStringLiteral("DEPARTAMENTOS");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45},
                {QStringLiteral("imprimir"), QStringLiteral("Imprimir ?"), CampoCadastro::Tipo::Marcacao}};
    return d;
}

// An explicit station wins; otherwise the main window supplies the text, and the ESTACAO
// environment variable only when there is no main window.
int estacaoDoPrograma(const QString& estacao) {
    if (!estacao.isEmpty())
        return NumeroEstacao(estacao);
    return NumeroEstacao(FrmMenu ? FrmMenu->nParametrosEstacao : tbGetEnvVar(QStringLiteral("ESTACAO")));
}
} // namespace

TFrmCadastroDepartamentos::TFrmCadastroDepartamentos(QWidget* parent, db::Connection* conexao,
                                                     const QString& estacao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao), estacao_(estacaoDoPrograma(estacao)) {
    setObjectName(QStringLiteral("FrmCadastroDepartamentos"));
    imprimir = marcacao(QStringLiteral("imprimir"));
    lblImpressora = new QLabel(QStringLiteral("Impressora"));
    lblImpressora->setObjectName(QStringLiteral("lblImpressora"));
    impressora = new QComboBox;
    impressora->setObjectName(QStringLiteral("impressora"));
    impressora->setEditable(true);
    // NoInsert keeps a typed name out of the list; it lives only in the edit text, which is what
    // ChecaGravacao and GravaExtras read.
    impressora->setInsertPolicy(QComboBox::NoInsert);
    impressora->setMinimumWidth(360);
    lblImpressora->setBuddy(impressora);
    PainelCampos()->addWidget(lblImpressora, LinhasCampos(), 0);
    PainelCampos()->addWidget(impressora, LinhasCampos() + 1, 0, Qt::AlignLeft);
    // Both start hidden to match an unticked imprimir: toggled reports only changes, so a tick
    // that stays off would not hide them.
    lblImpressora->hide();
    impressora->hide();
    tulvar::ui::connectGuarded(imprimir, &QCheckBox::toggled, this,
                               [this] { imprimirPropertiesEditValueChanged(); });
}

void TFrmCadastroDepartamentos::imprimirPropertiesEditValueChanged() {
    const bool marcado = imprimir->isChecked();
    lblImpressora->setVisible(marcado);
    impressora->setVisible(marcado);
    // The list follows the printers installed now; the text typed or shown stays.
    const QString texto = impressora->currentText();
    // clear() on an editable combo also empties its edit text, and adding items can select the
    // first one, hence the copy taken before and restored after.
    impressora->clear();
    impressora->addItems(ListaImpressoras());
    impressora->setEditText(texto);
}

void TFrmCadastroDepartamentos::ParametrosAfterOpen() {
    impressora->setEditText(parametros_.value_or(QString()));
}

void TFrmCadastroDepartamentos::TabelaManipulaAfterScroll(const Valores& valores) {
    bool ok = false;
    const qint64 codigo = valores.value(QStringLiteral("codigo")).toString().toLongLong(&ok);
    // A department whose printer row is already held is not read again and the combo keeps its
    // text; one found without a row is queried on each call.
    if (ok && codigo > 0 && departamentoParametros_ == codigo && parametros_)
        return;
    // A new row, or none, has no printer row yet.
    departamentoParametros_ = ok && codigo > 0 ? std::optional<qint64>(codigo) : std::nullopt;
    // With no department both members are empty, and ParametrosAfterOpen then blanks the combo
    // instead of leaving the previous department's printer.
    parametros_ =
        departamentoParametros_ ? ImpressoraDepartamento(conexao(), estacao_, codigo) : std::nullopt;
    ParametrosAfterOpen();
}

void TFrmCadastroDepartamentos::MostraRegistro(const Valores& valores) {
    TabelaManipulaAfterScroll(valores);
}

QString TFrmCadastroDepartamentos::ChecaGravacao(Valores&) {
    // Blanks count as no printer. With imprimir unticked the combo is not checked, and GravaExtras
    // still stores whatever text it holds.
    if (imprimir->isChecked() && impressora->currentText().trimmed().isEmpty()) {
        impressora->setFocus();
        return QStringLiteral("Selecione uma impressora para continuar!");
    }
    editor(QStringLiteral("nome"))->setFocus();
    return QString();
}

void TFrmCadastroDepartamentos::GravaExtras(Valores& gravado) {
    // In the department's own transaction: both rows are stored, or neither.
    GravaImpressoraDepartamento(conexao(), estacao_,
                                gravado.value(QStringLiteral("codigo")).toString().toLongLong(),
                                impressora->currentText());
    // Forgets which department was read, so the next TabelaManipulaAfterScroll fetches the stored
    // printer instead of returning early with the old parametros_.
    departamentoParametros_.reset();
}
