#include "pos/DocumentoLancamento.h"

#include "platform/core/Clock.h"
#include "platform/fiscal/Sat.h"
#include "platform/fiscal/TransmissaoNFCe.h"
#include "pos/BoletosLancamento.h"
#include "pos/CarimboVenda.h"
#include "pos/EfeitosLancamento.h"
#include "pos/GanchoImpressaoVenda.h"

namespace tulvar::pos {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kTipoOtica = 2;

void NossoNumero(TContextoLancamento& k, const TServicosEmUso& s) {
    NumeraBoletosVenda(k);
    s.etapa(TEtapaLancamento::NossoNumero);
}

// What other stations share, as late as its first reader allows. The rows every booking takes
// (the day's protocol, then the boleto counter) come last, so that stations selling other products
// to other customers wait on each other only for the end of their bookings.
void Compartilhados(TContextoLancamento& k, const TServicosEmUso& s, bool comNossoNumero = true) {
    EfeitoClienteCredito(k);
    s.etapa(TEtapaLancamento::ClienteCredito);
    EfeitoEstoque(k);
    s.etapa(TEtapaLancamento::Estoque);
    // The boleto counter is taken under the protocol's lock.
    GravaProtocolo(k);
    s.etapa(TEtapaLancamento::Protocolo);
    if (comNossoNumero)
        NossoNumero(k, s);
}

TVendaImpressao ParaImprimir(const TContextoLancamento& k, bool linhasLancadas) {
    return {&k.tabelas, k.numero, k.venda.np, linhasLancadas, &k.venda.impressao};
}

TDocumentoPendente Pendente(const TContextoLancamento& k) {
    TDocumentoPendente d;
    d.momento = Clock::realNow();
    d.estacao = k.tabelas.estacao();
    d.np = k.venda.np;
    return d;
}

TDesfecho Cupom(TContextoLancamento& k, db::Transaction& tr, const TServicosEmUso& s, TAndamento& a) {
    // The coupon prints the protocol but not the boletos' numbers: their counter waits for it.
    Compartilhados(k, s, false);
    bool impresso = false;
    try {
        impresso = s.impressao->ImprimirVenda(k.c, ParaImprimir(k, false));
    } catch (const std::exception&) {
        impresso = false;
    }
    if (!impresso) {
        tr.rollback();
        return TDesfecho::CupomNaoImpresso;
    }
    a.documentoSaiu = true;
    a.documento = Pendente(k);
    a.documento.numero =
        k.c.exec(S("SELECT documento FROM vendas1 WHERE numero = :pNum"), {{S("pNum"), k.numero}}).text(0, 0);
    s.etapa(TEtapaLancamento::Documento);
    NossoNumero(k, s);
    return TDesfecho::Confirmada;
}

TDesfecho Sat(TContextoLancamento& k, db::Transaction& tr, const TServicosEmUso& s, TAndamento& a) {
    const QString xml =
        k.c.exec(S("SELECT xml_gerado FROM ") + k.tabelas.sql(TabelaVenda::Vendas1) + S(" LIMIT 1"))
            .text(0, 0);
    const fiscal::RespostaSat r = s.s.sat->EnviarDadosVenda(xml.toUtf8());
    if (r.codigo != 6000) {
        tr.rollback();
        a.codigoSat = r.codigo;
        a.respostaSat = r.mensagem;
        return TDesfecho::SatRecusou;
    }
    a.documentoSaiu = true;
    a.documento = Pendente(k);
    a.documento.chave = r.chave;
    a.documento.numero = r.numeroCFe;
    a.documento.xml = QString::fromUtf8(r.cfe);
    a.xmlTransmitido = !r.cfe.isEmpty();
    const db::Params p = {{S("pXml"), a.xmlTransmitido ? QVariant(a.documento.xml) : QVariant()},
                          {S("pCfe"), r.numeroCFe.toInt()},
                          {S("pChave"), r.chave},
                          {S("pNum"), k.numero}};
    k.c.exec(S("UPDATE ") + k.tabelas.sql(TabelaVenda::Vendas1) +
                 S(" SET xml_transmitido = :pXml, numero_cfe = :pCfe, chave_cfe = :pChave"),
             {p[0], p[1], p[2]});
    k.c.exec(S("UPDATE vendas1 SET xml_transmitido = :pXml, numero_cfe = :pCfe, chave_cfe = :pChave "
               "WHERE numero = :pNum"),
             p);
    s.etapa(TEtapaLancamento::Documento);
    Compartilhados(k, s);
    return TDesfecho::Confirmada;
}

// The number is drawn and the document signed here, so that the number is taken only by a sale
// that is being booked and is stored before another station may draw the next one.
TDesfecho NFCe(TContextoLancamento& k, const TServicosEmUso& s, TAndamento& a) {
    const int numeroNfce = s.s.AssinarVendaNFCe(k.c, k.tabelas);
    const fiscal::NFCeTransmitida r = s.s.nfce->Enviar(k.numero, true, true, false);
    a.documentoSaiu = true;
    a.documento = Pendente(k);
    a.documento.chave = r.id.mid(3, 44);
    a.documento.numero = QString::number(numeroNfce);
    a.documento.protocolo = r.protocolo;
    a.documento.xml = QString::fromUtf8(r.xmlOriginal);
    // The header row was copied before the document was signed: its signed XML follows here.
    k.c.exec(S("UPDATE vendas1 SET numero_cfe = :pCfe, xml_transmitido = :pXml, protocolo_nfce = :pProt, "
               "chave_nfce = :pChave, xml_gerado = (SELECT w.xml_gerado FROM ") +
                 k.tabelas.sql(TabelaVenda::Vendas1) + S(" w LIMIT 1) WHERE numero = :pNum"),
             {{S("pCfe"), numeroNfce},
              {S("pXml"), a.documento.xml},
              {S("pProt"), r.protocolo},
              {S("pChave"), a.documento.chave},
              {S("pNum"), k.numero}});
    s.etapa(TEtapaLancamento::Documento);
    Compartilhados(k, s);
    return TDesfecho::Confirmada;
}

} // namespace

TDesfecho EmiteEConfirma(TContextoLancamento& k, db::Transaction& tr, const TServicosEmUso& s,
                         TAndamento& a) {
    TDesfecho d = TDesfecho::Confirmada;
    if (k.venda.np == u"P")
        Compartilhados(k, s);
    else if (k.venda.np == u"C")
        d = Cupom(k, tr, s, a);
    else if (k.venda.np == u"S")
        d = Sat(k, tr, s, a);
    else
        d = NFCe(k, s, a);
    if (d != TDesfecho::Confirmada)
        return d;
    // The protocol's statement, when nothing joined it.
    EnviaProtocolo(k);
    // The work tables end with the sale: the commit that books it marks them booked.
    CarimbaVendaLancada(k.c, k.tabelas, k.numero);
    s.etapa(TEtapaLancamento::Confirmacao);
    tr.commit();
    // What went with the commit.
    ProtocoloLido(k);
    TitulosLidos(k);
    return d;
}

bool AposConfirmar(TContextoLancamento& k, const TServicosEmUso& s, const TAndamento& a,
                   const std::function<void(TAvisoLancamento::Tipo, const QString&)>& avisa) {
    using T = TAvisoLancamento::Tipo;
    // The next sale starts clean of what this one came from.
    k.venda.OS_ATIVA = false;
    k.venda.mostrarPrimeiraPagina = true;
    k.venda.Usar_vale_compra = false;
    k.venda.NUMERO_OS = 0;
    if (k.venda.np == u"P") {
        if (k.venda.avisar_venda_lancada)
            avisa(T::Informacao, QString::fromUtf8(kVendaLancada));
        bool impresso = false;
        try {
            if (k.venda.tipoNegocio == kTipoOtica)
                impresso = s.impressao->ImprimirVendaOtica(k.c, ParaImprimir(k, true), 1) &&
                           s.impressao->ImprimirVendaOtica(k.c, ParaImprimir(k, true), 2);
            else
                impresso = s.impressao->ImprimirVenda(k.c, ParaImprimir(k, true));
        } catch (const std::exception&) {
            impresso = false;
        }
        if (!impresso)
            avisa(T::Alerta, S("Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima "
                               "novamente!"));
    } else if (k.venda.np == u"C") {
        for (const QString& m : k.venda.impressao.avisosCupom)
            avisa(T::Alerta, m);
        // What the printing asks of the operator comes now that no lock of the sale is held.
        try {
            s.impressao->ConcluirVenda(k.c, ParaImprimir(k, false));
        } catch (const std::exception&) {
            avisa(T::Alerta, S("Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima "
                               "novamente!"));
        }
        avisa(T::Informacao, QString::fromUtf8(kVendaLancada));
    } else if (k.venda.np == u"S") {
        if (!a.xmlTransmitido) {
            avisa(T::Alerta, S("SAT Não Foi Gerado"));
            return false;
        }
        if (k.venda.avisar_venda_lancada)
            avisa(T::Informacao, QString::fromUtf8(kVendaLancada));
        try {
            s.impressao->ImprimirVenda(k.c, ParaImprimir(k, false));
        } catch (const std::exception&) {
            // The CF-e is booked and kept by the device; its receipt is printed again from the
            // sales maintenance.
        }
    } else if (k.venda.np == u"N") {
        // Printed once the authorised NFC-e is committed: a printer that fails never undoes it.
        try {
            s.impressao->ImprimirDanfe(k.c, ParaImprimir(k, false));
        } catch (const Failure& e) {
            avisa(T::Alerta, e.message());
        } catch (const std::exception&) {
            avisa(T::Alerta, S("Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima "
                               "novamente!"));
        }
    }
    return true;
}

} // namespace tulvar::pos
