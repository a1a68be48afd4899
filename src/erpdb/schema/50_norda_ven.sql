-- Schema NORDA_VEN: products, sales orders, label and export layouts, product reception and the
-- order, shipping and return documents that a box can go through.

-- Product lines. All boxes of one pallet must come from lines of the same origin.
CREATE TABLE NORDA_VEN.LINHA (
    ID_LINHA                        NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    ORIGEM                          VARCHAR2(2),
    CONSTRAINT PK_LINHA PRIMARY KEY (ID_LINHA)
);
COMMENT ON TABLE NORDA_VEN.LINHA IS 'Product lines, with the origin that keeps boxes of different origins off one pallet';

-- Flags are 1 = yes. UNIDADE_MEDIDA is the unit code ('U' units, 'KG' kilograms),
-- TIPO_CLASSIFICACAO the cut class ('CCO' bone-in, 'MIU' offal), TIPO_PECA the piece type that the
-- return parameters refer to.
CREATE TABLE NORDA_VEN.PRODUTO (
    SEQUENCIAL_PRODUTO              NUMBER(10)      NOT NULL,
    CODIGO_PRODUTO                  VARCHAR2(20),
    DESCRICAO                       VARCHAR2(200),
    CODIGO_MATERIAL                 NUMBER(10),
    CODIGO_ALMOXARIFADO             NUMBER(10),
    ID_LINHA                        NUMBER(10),
    ID_GRUPO                        NUMBER(10),
    UNIDADE_MEDIDA                  VARCHAR2(6),
    TIPO_CLASSIFICACAO              VARCHAR2(3),
    TIPO_PECA                       VARCHAR2(10),
    QUANTIDADE_CAIXA_PALLET         NUMBER,
    QUANTIDADE_MINIMA_PECAS         NUMBER,
    QUANTIDADE_MAXIMA_PECAS         NUMBER,
    UTILIZA_PRE_PESAGEM             NUMBER(1),
    IMPRIMIR_ETIQUETA_PRODUCAO      NUMBER(1),
    CONSTRAINT PK_PRODUTO PRIMARY KEY (SEQUENCIAL_PRODUTO)
);
COMMENT ON TABLE NORDA_VEN.PRODUTO IS 'Products, identified by their sequence and known to operators by their code';
-- The code is how operators, barcodes and lookups name a product: one product per code.
CREATE UNIQUE INDEX NORDA_VEN.UX_PRODUTO_CODIGO ON NORDA_VEN.PRODUTO (CODIGO_PRODUTO);
CREATE INDEX NORDA_VEN.IX_PRODUTO_GRUPO ON NORDA_VEN.PRODUTO (ID_GRUPO);
CREATE INDEX NORDA_VEN.IX_PRODUTO_MATERIAL ON NORDA_VEN.PRODUTO (CODIGO_MATERIAL);

CREATE TABLE NORDA_VEN.PRODUTO_PCP (
    SEQUENCIAL_PRODUTO              NUMBER(10)      NOT NULL,
    ID_IDIOMA                       NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(200),
    CONSTRAINT PK_PRODUTO_PCP PRIMARY KEY (SEQUENCIAL_PRODUTO, ID_IDIOMA),
    CONSTRAINT FK_PRODUTO_PCP_PRODUTO FOREIGN KEY (SEQUENCIAL_PRODUTO)
        REFERENCES NORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO)
);
COMMENT ON TABLE NORDA_VEN.PRODUTO_PCP IS 'Product descriptions per label language';

-- A child product that may go onto a product pallet of its parent product.
CREATE TABLE NORDA_VEN.PRODUTO_SIMILAR_PALLET (
    SEQUENCIAL_PRODUTO              NUMBER(10)      NOT NULL,
    SEQUENCIAL_PRODUTO_FILHO        NUMBER(10)      NOT NULL,
    CONSTRAINT PK_PRODUTO_SIMILAR_PALLET PRIMARY KEY (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO),
    CONSTRAINT FK_PROD_SIMILAR_PAI FOREIGN KEY (SEQUENCIAL_PRODUTO)
        REFERENCES NORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO),
    CONSTRAINT FK_PROD_SIMILAR_FILHO FOREIGN KEY (SEQUENCIAL_PRODUTO_FILHO)
        REFERENCES NORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO)
);
COMMENT ON TABLE NORDA_VEN.PRODUTO_SIMILAR_PALLET IS 'Products accepted on a product pallet of another product (parent and child)';
-- Looked up from the box side: which parents accept this child.
CREATE INDEX NORDA_VEN.IX_PROD_SIMILAR_FILHO ON NORDA_VEN.PRODUTO_SIMILAR_PALLET (SEQUENCIAL_PRODUTO_FILHO);

CREATE TABLE NORDA_VEN.ORDEM_VENDA (
    ID_ORDEM_VENDA                  NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(200),
    CODIGO_CLIENTE                  NUMBER(10),
    ID_DESTINO_ABATE                NUMBER(10),
    NUMERO_REFERENCIA_CLIENTE       VARCHAR2(60),
    NUMERO_REFERENCIA_FRIGORIFICO   VARCHAR2(60),
    SHIPPING_MARKS                  VARCHAR2(2000),
    CONSTRAINT PK_ORDEM_VENDA PRIMARY KEY (ID_ORDEM_VENDA)
);
COMMENT ON TABLE NORDA_VEN.ORDEM_VENDA IS 'Sales orders (contracts), with their client and the slaughter destination they require';

CREATE TABLE NORDA_VEN.PARAMETROS (
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    SCANNER_RECEPCAO                NUMBER(1),
    CONSTRAINT PK_PARAMETROS_VEN PRIMARY KEY (CODIGO_EMPRESA),
    CONSTRAINT FK_PARAMETROS_VEN_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
        REFERENCES NORDA_FIS.EMPRESA (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_VEN.PARAMETROS IS 'Sales parameters per company (0 in SCANNER_RECEPCAO = keyboard wedge scanners)';

-- A label or export layout. NOVO_LAYOUT = 1 marks a template layout (SQL plus one printer
-- template per resolution), any other value a fixed layout made of records and fields.
-- DATA_UTILIZACAO is stamped by the layout package each time the layout is used.
CREATE TABLE NORDA_VEN.LAYOUT_EXP (
    ID_LAYOUT_EXP                   NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    PREFIXO                         VARCHAR2(20),
    EXTENSAO                        VARCHAR2(10),
    TIPO                            VARCHAR2(10),
    DESTINO                         VARCHAR2(2),
    ID_IDIOMA                       NUMBER(10),
    ATIVO                           NUMBER(1),
    NOVO_LAYOUT                     NUMBER(1),
    SQL                             CLOB,
    LAYOUT_ETIQUETA                 CLOB,
    LAYOUT_ETIQUETA_300DPI          CLOB,
    LAYOUT_ETIQUETA_600DPI          CLOB,
    DATA_UTILIZACAO                 DATE,
    CONSTRAINT PK_LAYOUT_EXP PRIMARY KEY (ID_LAYOUT_EXP)
);
COMMENT ON TABLE NORDA_VEN.LAYOUT_EXP IS 'Label and export layouts: data statement, printer templates and state';

CREATE TABLE NORDA_VEN.LAYOUT_EXP_REGISTRO (
    ID_LAYOUT_EXP_REGISTRO          NUMBER(10)      NOT NULL,
    ID_LAYOUT_EXP                   NUMBER(10)      NOT NULL,
    ORDEM                           NUMBER,
    FIXO                            NUMBER(1),
    CONSTRAINT PK_LAYOUT_EXP_REGISTRO PRIMARY KEY (ID_LAYOUT_EXP_REGISTRO),
    CONSTRAINT FK_LAYOUT_EXP_REG_LAYOUT FOREIGN KEY (ID_LAYOUT_EXP)
        REFERENCES NORDA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP)
);
COMMENT ON TABLE NORDA_VEN.LAYOUT_EXP_REGISTRO IS 'Records (output lines) of a fixed layout, in ORDEM, FIXO = 1 for fixed-width records';
CREATE INDEX NORDA_VEN.IX_LAYOUT_EXP_REG_LAYOUT ON NORDA_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP, ORDEM);

-- TIPO 'V' takes the data column named in CONTEUDO, 'U' the same column carried as hexadecimal
-- UTF-16, anything else prints CONTEUDO as a constant. FORMATO is an Oracle number or date format.
CREATE TABLE NORDA_VEN.LAYOUT_EXP_CAMPO (
    ID_LAYOUT_EXP_CAMPO             NUMBER(10)      NOT NULL,
    ID_LAYOUT_EXP_REGISTRO          NUMBER(10)      NOT NULL,
    ORDEM                           NUMBER,
    NOME                            VARCHAR2(60),
    TIPO                            CHAR(1),
    FORMATO                         VARCHAR2(60),
    TAMANHO                         NUMBER,
    CONTEUDO                        VARCHAR2(4000),
    ELIMINA_ESPACO_VAZIO            NUMBER(1),
    CONSTRAINT PK_LAYOUT_EXP_CAMPO PRIMARY KEY (ID_LAYOUT_EXP_CAMPO),
    CONSTRAINT FK_LAYOUT_EXP_CAMPO_REG FOREIGN KEY (ID_LAYOUT_EXP_REGISTRO)
        REFERENCES NORDA_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO)
);
COMMENT ON TABLE NORDA_VEN.LAYOUT_EXP_CAMPO IS 'Fields of a fixed layout record: constant text or formatted data column, in ORDEM';
CREATE INDEX NORDA_VEN.IX_LAYOUT_EXP_CAMPO_REG ON NORDA_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_REGISTRO, ORDEM);

-- ID_PACOTE_GRF names a NORDA_PCP.PACOTE_GRF row. That table is created later, so the key is not
-- declared here.
CREATE TABLE NORDA_VEN.LAYOUT_EXP_GRF (
    ID_LAYOUT_EXP                   NUMBER(10)      NOT NULL,
    ID_PACOTE_GRF                   NUMBER(10)      NOT NULL,
    CONSTRAINT PK_LAYOUT_EXP_GRF PRIMARY KEY (ID_LAYOUT_EXP, ID_PACOTE_GRF),
    CONSTRAINT FK_LAYOUT_EXP_GRF_LAYOUT FOREIGN KEY (ID_LAYOUT_EXP)
        REFERENCES NORDA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP)
);
COMMENT ON TABLE NORDA_VEN.LAYOUT_EXP_GRF IS 'Printer graphic packages that a layout needs loaded in the printer';
CREATE INDEX NORDA_VEN.IX_LAYOUT_EXP_GRF_PACOTE ON NORDA_VEN.LAYOUT_EXP_GRF (ID_PACOTE_GRF);

-- A product reception. NUMERO_NOTA and SERIE name the incoming invoice of the supplier, and
-- ID_NOTA_SAIDA is set when the reception takes back the goods of an outgoing invoice.
CREATE TABLE NORDA_VEN.RECEPCAO_PRODUTO (
    ID_RECEPCAO_PRODUTO             NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    DATA_RECEBIMENTO                DATE,
    CODIGO_ENTIDADE                 NUMBER(10),
    NUMERO_NOTA                     NUMBER(10),
    SERIE                           VARCHAR2(5),
    ID_NOTA_SAIDA                   NUMBER(10),
    CONSTRAINT PK_RECEPCAO_PRODUTO PRIMARY KEY (ID_RECEPCAO_PRODUTO)
);
COMMENT ON TABLE NORDA_VEN.RECEPCAO_PRODUTO IS 'Receptions of products and raw materials from suppliers';

CREATE TABLE NORDA_VEN.ITEM_RECEPCAO_PRODUTO (
    ID_ITEM_RECEPCAO_PRODUTO        NUMBER(10)      NOT NULL,
    ID_RECEPCAO_PRODUTO             NUMBER(10)      NOT NULL,
    SEQUENCIAL_PRODUTO              NUMBER(10),
    QUANTIDADE                      NUMBER,
    PESO                            NUMBER(15,3),
    CONSTRAINT PK_ITEM_RECEPCAO_PRODUTO PRIMARY KEY (ID_ITEM_RECEPCAO_PRODUTO),
    CONSTRAINT FK_ITEM_RECEPCAO_RECEPCAO FOREIGN KEY (ID_RECEPCAO_PRODUTO)
        REFERENCES NORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO)
);
COMMENT ON TABLE NORDA_VEN.ITEM_RECEPCAO_PRODUTO IS 'Items of a product reception, which received boxes point to';
CREATE INDEX NORDA_VEN.IX_ITEM_RECEPCAO_RECEPCAO ON NORDA_VEN.ITEM_RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO);

-- Customer orders that boxes are shipped against (sales orders above are the contracts).
CREATE TABLE NORDA_VEN.PEDIDO (
    ID_PEDIDO                       NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    CODIGO_CLIENTE                  NUMBER(10),
    CATEGORIA                       VARCHAR2(60),
    DATA_FATURAMENTO                DATE,
    CONSTRAINT PK_PEDIDO PRIMARY KEY (ID_PEDIDO)
);
COMMENT ON TABLE NORDA_VEN.PEDIDO IS 'Customer orders that boxes are shipped and invoiced against';

CREATE TABLE NORDA_VEN.ITEM_PEDIDO_LOTE (
    ID_ITEM_PEDIDO_LOTE             NUMBER(10)      NOT NULL,
    ID_PEDIDO                       NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10),
    DATA_MOVIMENTACAO               DATE,
    USUARIO_CRIACAO                 VARCHAR2(30),
    CONSTRAINT PK_ITEM_PEDIDO_LOTE PRIMARY KEY (ID_ITEM_PEDIDO_LOTE),
    CONSTRAINT FK_ITEM_PEDIDO_LOTE_PEDIDO FOREIGN KEY (ID_PEDIDO)
        REFERENCES NORDA_VEN.PEDIDO (ID_PEDIDO)
);
COMMENT ON TABLE NORDA_VEN.ITEM_PEDIDO_LOTE IS 'Boxes shipped on an order (one row per box and shipment)';
CREATE INDEX NORDA_VEN.IX_ITEM_PEDIDO_LOTE_LOTE ON NORDA_VEN.ITEM_PEDIDO_LOTE (ID_LOTE_ENTRADA);
CREATE INDEX NORDA_VEN.IX_ITEM_PEDIDO_LOTE_PEDIDO ON NORDA_VEN.ITEM_PEDIDO_LOTE (ID_PEDIDO);

-- A return report (B.O.) with the return invoice of the client.
CREATE TABLE NORDA_VEN.BOLETIM_OCORRENCIA_DEV (
    ID_BOLETIM_OCORRENCIA_DEV       NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    CODIGO_CLIENTE                  NUMBER(10),
    DATA                            DATE,
    NUMERO_NOTA                     NUMBER(10),
    SERIE                           VARCHAR2(5),
    CATEGORIA                       VARCHAR2(60),
    CONSTRAINT PK_BOLETIM_OCORRENCIA_DEV PRIMARY KEY (ID_BOLETIM_OCORRENCIA_DEV)
);
COMMENT ON TABLE NORDA_VEN.BOLETIM_OCORRENCIA_DEV IS 'Return reports of goods sent back by clients';

CREATE TABLE NORDA_VEN.ITEM_LOTE_DEVOLUCAO (
    ID_ITEM_LOTE_DEVOLUCAO          NUMBER(10)      NOT NULL,
    ID_BOLETIM_OCORRENCIA_DEV       NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10),
    CONSTRAINT PK_ITEM_LOTE_DEVOLUCAO PRIMARY KEY (ID_ITEM_LOTE_DEVOLUCAO),
    CONSTRAINT FK_ITEM_LOTE_DEV_BOLETIM FOREIGN KEY (ID_BOLETIM_OCORRENCIA_DEV)
        REFERENCES NORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV)
);
COMMENT ON TABLE NORDA_VEN.ITEM_LOTE_DEVOLUCAO IS 'Boxes of a return report, which returned boxes point to';
CREATE INDEX NORDA_VEN.IX_ITEM_LOTE_DEV_BOLETIM ON NORDA_VEN.ITEM_LOTE_DEVOLUCAO (ID_BOLETIM_OCORRENCIA_DEV);
CREATE INDEX NORDA_VEN.IX_ITEM_LOTE_DEV_LOTE ON NORDA_VEN.ITEM_LOTE_DEVOLUCAO (ID_LOTE_ENTRADA);
