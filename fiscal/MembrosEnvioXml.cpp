/*
 * Drives the XML mailing windows from one constant table and turns a filter into the query that
 * fills their list. A caller takes its row with MembroEnvioXml, sets a TFiltroEnvioXml and calls
 * ListaEnvioXml, which builds the SQL text and the bound values from that same row and filter. The
 * two builders test the same conditions, so a placeholder is in the text exactly when its value is
 * bound. Table names, column names and status conditions go into the SQL from the row, while
 * dates, customer and store travel as parameters.
 */
#include "fiscal/MembrosEnvioXml.h"

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Shared by the SAT and NFC-e rows, which both read vendas1. It has to be defined before kMembros,
// because the table copies it during static initialization, which runs in order of definition
// within a source file.
const QList<TColunaEnvioXml> kColunasVendas = {{"Emissao", "emissao"},
                                               {"Número", "numero"},
                                               {"Código", "codigo_cliente"},
                                               {"Cliente", "nome_cliente"},
                                               {"Lançado", "lancado"}};

// Rows stand in the order of TTipoEnvioXml, since MembroEnvioXml uses the enum value as the index;
// a new type needs its row at the matching position. Values meet the struct's fields by position,
// so a field inserted in the struct must be inserted in each row too. A status condition
// containing "or" keeps its outer parentheses, because the customer and store filters are appended
// after it with "and".
const TMembroEnvioXml kMembros[] = {
    {TTipoEnvioXml::NFe,
     "FrmEnvioXmlNfeEmail",
     "Envio de XMLs por Email",
     "Compactar e Enviar Xmls das NFe Por Email",
     "Periodo",
     "Status das Notas",
     "Lista das Notas que serão enviadas por email",
     "Envio de Xml NFe por Email",
     {{"Número", "numero"},
      {"Emissão", "emissao"},
      {"Natureza", "natureza"},
      {"Entrada/Saída", "tipo_se"},
      {"Código", "codigo_cliente"},
      {"Cliente", "nome_cliente"},
      {"Situação", "status"}},
     "nota1",
     {" and (status = 'Autorizado o uso da NF-e')", " and (status = 'NFe - Cancelada')",
      " and (status = 'Autorizado o uso da NF-e' or status = 'NFe - Cancelada')"},
     {"", "", ""},
     "codigo_cliente",
     " order by status, numero",
     "Nfe",
     "geral_pathnfe",
     "",
     "Nenhuma Nota Selecionada para envio",
     true,
     "Erro ao Compactar Xmls, Verifique se os Xmls estão na pasta de armazenamento",
     true,
     false,
     true,
     true},
    {TTipoEnvioXml::SAT,
     "FrmEnviaXmlsSat",
     "Compactar e Enviar Xmls das NFe Por Email",
     "",
     "Período",
     "Status das Notas",
     "Lista das Notas que serão enviadas por email",
     "Envio de Xml SAT por Email",
     kColunasVendas,
     "vendas1",
     {"and np = 'S' and (xml_cancelado is null)", "and np = 'S' and (xml_cancelado is not null)",
      "and np = 'S'"},
     {"and np = 'S' and lancado = 'S'", "and np = 'S' and lancado = 'N'", "and np = 'S'"},
     "codigo_cliente",
     " order by emissao",
     "SAT",
     "sat_log",
     "Verifique se o Caminho Sat Logs está configurado nos Parametros!",
     "Nenhuma Nota Selecionada para envio",
     false,
     "Erro ao Compactar Xmls, Verifique se os Xmls estão na pasta de armazenamento",
     false,
     true,
     false,
     false},
    {TTipoEnvioXml::NFCe,
     "FrmEnviaXmlsNFCe",
     "Compactar e Enviar Xmls das NFCe Por Email",
     "",
     "Período",
     "Status das Notas",
     "Lista das Notas que serão enviadas por email",
     "Envio de Xml NFCe por Email",
     kColunasVendas,
     "vendas1",
     {"and np = 'N' and lancado = 'S'", "and np = 'N' and lancado = 'N'", "and np = 'N'"},
     {"", "", ""},
     "codigo_cliente",
     " order by emissao",
     "NFCe",
     "nfce_logs",
     "Verifique se o Caminho NFCe Logs está configurado nos Parametros!",
     "Nenhuma Nota Selecionada para envio",
     false,
     "Erro ao Compactar Xmls, Verifique se os Xmls estão na pasta de armazenamento",
     false,
     true,
     false,
     false},
    {TTipoEnvioXml::CTe,
     "FrmEnviaXmlsCTe",
     "Compactar e Enviar Xmls dos CTes Por Email",
     "",
     "Período",
     "Status dos CTes",
     "Lista dos CTs que serão enviadas por email",
     "Envio de Xml CTe por Email",
     {{"Emissao", "emissao"},
      {"Número", "numero"},
      {"Código", "codigo_destinatario"},
      {"Destinatário", "nome_destinatario"},
      {"STATUS", "status"}},
     "cte",
     {"and STATUS = 'Autorizado o uso do CT-e'", "and STATUS = 'CTe - Cancelado'",
      "and (STATUS = 'Autorizado o uso do CT-e' or STATUS = 'CTe - Cancelado')"},
     {"", "", ""},
     "codigo_destinatario",
     " order by emissao",
     "CTe",
     "",
     "",
     "Nenhum CTe Selecionado para envio",
     false,
     "Erro ao Compactar Xmls, Verifique!",
     false,
     true,
     false,
     false},
};

} // namespace

const TMembroEnvioXml& MembroEnvioXml(TTipoEnvioXml tipo) {
    return kMembros[int(tipo)];
}

QString TextoPeriodoXml(const QDate& de, const QDate& ate) {
    // An invalid date formats to an empty text, so only the other date and "ate_" would remain.
    return de.toString(S("ddMMyyyy")) + S("ate_") + ate.toString(S("ddMMyyyy"));
}

QString NomeArquivoZipXml(const TMembroEnvioXml& m, const QString& periodo) {
    return S("Arquivos") + S(m.tipoArquivo) + S("_De_") + periodo + S(".zip");
}

QString SqlListaEnvioXml(const TMembroEnvioXml& m, const TFiltroEnvioXml& f) {
    QStringList campos;
    // The select list follows the order of the shown columns; anything extra goes after them.
    for (const TColunaEnvioXml& c : m.colunas)
        campos << S(c.campo);
    // The document's key, for the files written later (a note is numbered per store).
    if (m.tipo == TTipoEnvioXml::NFe)
        campos << S("loja");
    const int i = int(f.status);
    // The status value is the index into both arrays. The porLancado variant applies only where
    // its text is not empty, otherwise the usual condition is kept. For SAT, Canceladas is index
    // 1: "xml_cancelado is not null" normally, "lancado = 'N'" with porLancado.
    const char* condicao = f.porLancado && *m.condicoesLancado[i] ? m.condicoesLancado[i] : m.condicoes[i];
    // The blank after :dataFim separates the conditions that are written without a leading one.
    // "between" includes both end dates.
    QString sql = S("select ") + campos.join(S(", ")) + S(" from ") + S(m.tabela) +
                  S(" where emissao between :dataIni and :dataFim ") + S(condicao);
    if (f.cliente != 0)
        sql += S(" and ") + S(m.colunaCliente) + S(" = :pCod");
    // Rows without filtraLoja ignore f.loja even when it is set.
    if (m.filtraLoja && f.loja != 0)
        sql += S(" and loja = :wL");
    // The order comes last, after the optional filters. SAT, Transmitidas, customer 7 ends in "and
    // np = 'S' and (xml_cancelado is null) and codigo_cliente = :pCod order by emissao".
    return sql + S(m.ordem);
}

db::Params ParametrosListaEnvioXml(const TMembroEnvioXml& m, const TFiltroEnvioXml& f) {
    db::Params p{{S("dataIni"), f.de}, {S("dataFim"), f.ate}};
    if (f.cliente != 0)
        p.append({S("pCod"), f.cliente});
    if (m.filtraLoja && f.loja != 0)
        p.append({S("wL"), f.loja});
    return p;
}

db::Result ListaEnvioXml(db::Connection& c, const TMembroEnvioXml& m, const TFiltroEnvioXml& f) {
    return c.exec(SqlListaEnvioXml(m, f), ParametrosListaEnvioXml(m, f));
}
