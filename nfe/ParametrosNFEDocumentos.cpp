/*
 * Lays out the settings pages for SAT, NFS-e, NFC-e and CT-e, tying each input to a column of the
 * parameters row by the column's name. The SAT and NFC-e pages share a frame: a switch, a group
 * that is enabled only while the switch is on, and a question when both documents would be on
 * together. The switches' handlers read the state from t.ParametrosNFE and not from the check box,
 * so the row has to hold the new value before they run. The NFS-e and CT-e pages have no switch
 * and put their fields straight on the page.
 */
#include "nfe/CamposParametrosNFE.h"
#include "nfe/PaginasParametrosNFE.h"
#include "nfe/uFrmParametrosNFE.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/SeletorCertificado.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using tulvar::ui::connectGuarded;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

const QList<QPair<const char*, const char*>> kSimNao = {{"Sim", "S"}, {"Não", "N"}};

// Only a capital "S" counts as on, with surrounding blanks ignored. Other texts, an empty one
// included, count as off.
bool Ligado(const TLinhaParametros& l, const char* coluna) {
    return l.texto(U(coluna)).trimmed() == QLatin1String("S");
}

// The switch's group follows it whenever its value changes, and when the row is loaded.
void GrupoDoInterruptor(TFrmParametrosNFE& t, QCheckBox* interruptor, QWidget* grupo, const char* coluna) {
    // Loading needs its own hook because a check box emits toggled only when its state changes: a
    // row with the same value as the one before would give no signal. The lambdas keep the coluna
    // pointer and not a copy of the text, so callers must pass a string literal or something else
    // that lives as long.
    t.AoCarregar([&t, grupo, coluna] { grupo->setEnabled(Ligado(t.ParametrosNFE, coluna)); });
    connectGuarded(interruptor, &QCheckBox::toggled, grupo,
                   [&t, grupo, coluna] { grupo->setEnabled(Ligado(t.ParametrosNFE, coluna)); });
}

// SAT and NFC-e exclude each other: ticking one while the other is on asks whether to switch the
// other off. Yes switches it off (its group too); No leaves both on.
void Exclusao(TFrmParametrosNFE& t, QCheckBox* interruptor, const char* outro, const char* pergunta) {
    connectGuarded(interruptor, &QCheckBox::toggled, &t, [&t, outro, pergunta](bool marcado) {
        // Unticking never asks anything. This also ends the chain when the other switch is turned
        // off below, since its own handler receives false and returns here.
        if (!marcado || !Ligado(t.ParametrosNFE, outro))
            return;
        if (!Pergunta(U(pergunta) + QStringLiteral("\r\n Deseja Realmente fazer isto?")))
            return;
        // The order matters: the row gets "N" first, then the box is redrawn from the row, and
        // last toggled is emitted so that the other group's handler reads the "N" and disables the
        // group. For example, ticking SAT while NFC-e is on and answering yes leaves utilizar_sat
        // on, utilizar_nfce at "N" and the NFC-e group disabled.
        t.ParametrosNFE.Define(U(outro), QStringLiteral("N"));
        t.Vinculos.Mostra(&t.ParametrosNFE, U(outro));
        // The box is searched for by its column name. If it does not exist in the window the row
        // has still been changed, and only the signal is skipped.
        if (auto* c = t.findChild<QCheckBox*>(U(outro)))
            Q_EMIT c->toggled(false); // its group follows
    });
}

// The page's switch with the group it enables; ticking it while `outro` is on asks `pergunta`.
QGridLayout* GrupoDoDocumento(TFrmParametrosNFE& t, QWidget* pagina, const char* coluna, const char* caption,
                              const char* titulo, const char* nome, const char* outro, const char* pergunta) {
    // Returns the empty grid inside the group, so what the caller adds to it is enabled and
    // disabled along with the switch. The switch itself sits outside the group; inside, it would
    // be disabled by its own off state and could not be turned on again.
    auto* v = new QVBoxLayout(pagina);
    QCheckBox* utilizar = t.Montador().check(coluna, caption);
    v->addWidget(utilizar);
    auto* grupo = new QGroupBox(U(titulo));
    grupo->setObjectName(U(nome));
    v->addWidget(grupo, 1);
    // Connected before the exclusion because Qt runs direct slots in the order of connection: the
    // group has followed the switch by the time the question is asked.
    GrupoDoInterruptor(t, utilizar, grupo, coluna);
    Exclusao(t, utilizar, outro, pergunta);
    return new QGridLayout(grupo);
}

} // namespace

void MontaSATNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    // The column passed as outro must be the switch of the NFC-e page, which in turn names
    // utilizar_sat. Both directions are needed for the question to appear whichever of the two is
    // ticked second.
    QGridLayout* g = GrupoDoDocumento(t, pagina, "utilizar_sat", "Utilizar SAT", "Configurações SAT",
                                      "grpConfiguracoesSAT", "utilizar_nfce",
                                      "Para Ativar o Sat é Necessário, desativar a NFCe,");
    Adiciona(
        g, "Modelo",
        m.lista("sat_modelo", {QStringLiteral("satNenhum"), QStringLiteral("satDinamico_cdecl"),
                               QStringLiteral("satDinamico_stdcall"), QStringLiteral("mfe_Integrador_XML")}));
    Adiciona(g, "",
             Linha({{"Pag. de Código", m.texto("sat_pag_cod", 9, true)}, {"", m.check("sat_utf8", "UTF8")}}));
    Adiciona(g, "Logs Do SAT", CampoPasta(t, "sat_log", 255, "Logs Do SAT"));
    Adiciona(g, "Caminho da DLL Do SAT",
             CampoArquivo(t, "sat_dll", 255, "Selecione a DLL do Fabricante do SAT",
                          "Arquivos DLL (*.dll)|*.dll"));
    Adiciona(g, "", m.radio("sat_ambiente", "Selecione o Ambiente", AmbientesNFE(), 2));
    // The number in each caption matches its position in the list, 0 to 6. Inserting or reordering
    // entries would break that match.
    Adiciona(g, "Regime Trib. ISSQN",
             m.lista("sat_regtribissqn",
                     {QStringLiteral("0 - Nenhum"), QStringLiteral("1 - Micro empresa Municipal"),
                      QStringLiteral("2 - Estimativa"), QStringLiteral("3 - SociedadeProfissionais,"),
                      QStringLiteral("4 - Cooperativa,"), QStringLiteral("5 - Micro empresario Individual"),
                      QStringLiteral("6 - Micro empresario Empresa PP")}));
    Adiciona(g, "", m.radio("sat_rattribissqn", "Rateio de Desc. ISSQN", kSimNao, 2));
    Adiciona(g, "Código de Ativação", m.senha("sat_codigo_ativacao", 32));
    Adiciona(g, "Assinatura", m.memo("sat_assinaturasw", 0), 0, 2);
    auto* impressora = new QGroupBox(QStringLiteral("Configurações Impressora"));
    auto* gi = new QGridLayout(impressora);
    Adiciona(gi, "", CampoImpressora(t, "sat_impressora_padrao"), 0, 4);
    gi->addWidget(Rotulado("Topo", m.texto("sat_margen_topo", 4, true)), 1, 0);
    gi->addWidget(Rotulado("Fundo", m.texto("sat_margen_fundo", 4, true)), 1, 1);
    gi->addWidget(Rotulado("Esquerda", m.texto("sat_margen_esquerda", 4, true)), 1, 2);
    gi->addWidget(Rotulado("Direita", m.texto("sat_margen_direita", 4, true)), 1, 3);
    gi->addWidget(m.check("sat_mostrar_preview", "Mostrar Preview ?"), 2, 0, 1, 2);
    gi->addWidget(m.check("sat_imprimir_resumo", "Imprimir resumo ?"), 2, 2, 1, 2);
    // Added directly to the grid to sit in column 1 across rows 0 to 3, beside the settings. The
    // top alignment keeps the box at its natural height instead of stretching over the four rows.
    g->addWidget(impressora, 0, 1, 4, 1, Qt::AlignTop);
}

void MontaNFSeNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    // The filter alternates a description and its pattern, separated by bars; the second pair
    // opens the choice to files other than bitmaps. Both logo fields use it.
    const char* bmp = "Arquivos BMP (*.bmp)|*.bmp|Todos os Arquivos (*.*)|*.*";
    Adiciona(g, "Logo da Prefeitura",
             CampoArquivo(t, "nfse_logoprefeitura", 255, "Selecione o Logo da Prefeitura", bmp));
    Adiciona(g, "Logo do Prestador de Serviços",
             CampoArquivo(t, "nfse_logomarca", 255, "Selecione o Logo do Prestador de Serviços", bmp));
    Adiciona(g, "Pasta onde Serão Salvas Das NFSe",
             CampoPasta(t, "nfse_pathnfse", 255, "Pasta onde Serão Salvas Das NFSe"));
    Adiciona(g, "Logs Das NFSe ", CampoPasta(t, "nfse_pathsalvar", 255, "Logs Das NFSe "));
    Adiciona(g, "Pasta Onde estão Localizados os Schemas",
             CampoPasta(t, "nfse_pathschema", 255, "Pasta Onde estão Localizados os Schemas"));
    Adiciona(g, "Prefeitura", m.texto("nfse_nome_prefeitura", 50));
    // The certificate field is given three columns, for the serial number, password and path. The
    // password column also has an input of its own under it, so two inputs here deal with the same
    // value.
    auto* certificado = new QGroupBox(QStringLiteral("Certificado Digital (Serviços)"));
    auto* gc = new QGridLayout(certificado);
    // the fiscal layer's own chooser
    Adiciona(gc, "Número de Série",
             CampoCertificado(t, "nfse_numero_serie_certificado", "nfse_senha_certificado",
                              "nfse_caminho_certificado", tulvar::fiscal::SelecionarCertificado));
    Adiciona(gc, "Senha", m.senha("nfse_senha_certificado", 60));
    Adiciona(g, "", certificado, 1);
    Adiciona(g, "", m.radio("nfse_webservice_ambiente", "Selecione o Ambiente (Serviços)", AmbientesNFE(), 2),
             1);
    Adiciona(g, "", m.radio("nfse_simplesnacional", "Optante Do Simples Nacional", kSimNao, 2), 1);
    Adiciona(g, "", m.radio("nfse_incentivadorcultural", "Incentivador Cultural", kSimNao, 2), 1);
    Adiciona(g, "Série do Município", m.texto("nfse_serie_padrao", 30), 1);
    Adiciona(g, "Aliquota", m.numero("aliquota_iss", {}, true), 1);
    // rowCount is the index of the first row after those in use, so with rows 0 to 5 filled the
    // stretch goes to row 6. That empty row takes the spare height and keeps the fields together
    // at the top. It has to stay after the last field is added, or a later one would land in the
    // stretched row.
    g->setRowStretch(g->rowCount(), 1);
}

void MontaNFCeNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    // Mirrors the SAT page with the two switches exchanged, so a change to the exclusion on one
    // side usually needs its counterpart on the other.
    QGridLayout* g = GrupoDoDocumento(t, pagina, "utilizar_nfce", "Utilizar NFCe", "Configurações NFCe",
                                      "grpConfiguracoesNFCe", "utilizar_sat",
                                      "Para Ativar a NFCe é Necessário, desativar o SAT,");
    Adiciona(g, "", m.radio("nfce_ambiente", "Selecione o Ambiente", AmbientesNFE(), 2));
    Adiciona(g, "", m.radio("nfce_formaemissao", "Forma de Emissão", FormasEmissaoNFE(), 5));
    Adiciona(g, "Pasta onde Serão Salvas Das NFes",
             CampoPasta(t, "nfce_gerados", 255, "Pasta onde Serão Salvas Das NFes"));
    Adiciona(g, "Logs Das NFes", CampoPasta(t, "nfce_logs", 255, "Logs Das NFes"));
    Adiciona(g, "Pasta Onde estão Localizados os Schemas",
             CampoPasta(t, "nfce_esquemas", 255, "Pasta Onde estão Localizados os Schemas"));
    // This box is given the values "0" and "1", not the "S" that Ligado looks for, so Ligado
    // cannot be used to test this column.
    Adiciona(g, "",
             m.check("geral_salvar", "Salvar Arquivos de Envio e Resposta", QStringLiteral("0"),
                     QStringLiteral("1"), "geral_salvar_nfce"));
    Adiciona(g, "TOKEN - CSC", m.senha("csc_nfce", 255), 1);
    Adiciona(g, "ID CSC", m.texto("nfce_idcsc", 10), 1);
    Adiciona(g, "Impressora de NFCe", CampoImpressora(t, "nfce_impressora_padrao"), 1);
    Adiciona(g, "", m.check("nfce_mostrar_preview", "Mostrar Preview"), 1);
    g->setRowStretch(g->rowCount(), 1);
}

// With no switch, this page takes no part in the exclusion between SAT and NFC-e, and its fields
// do not depend on another setting here.
void MontaCTeNFE(TFrmParametrosNFE& t, QWidget* pagina) {
    TMontadorParametros m = t.Montador();
    auto* g = new QGridLayout(pagina);
    Adiciona(g, "", m.radio("cte_ambiente", "Selecione o Ambiente", AmbientesNFE(), 2));
    Adiciona(g, "", m.radio("cte_tipo", "Forma de Emissão", FormasEmissaoNFE(), 5));
    g->setRowStretch(g->rowCount(), 1);
    // Column 1 takes the spare width, which keeps the radio groups from spreading over the whole
    // page.
    g->setColumnStretch(1, 1);
}
