// A page of another program on another port of 127.0.0.1 sets cookies for the host 127.0.0.1, which the
// browser then sends to the shell as well (cookies do not keep ports apart): three of 4 KB make a 12 KB
// Cookie header on every request of the shell's own page. The shell reads it and ignores it; its page
// loads and its commands answer.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, it } from "node:test";
import { journeySession } from "./session.mjs";
import { pageInvoke } from "./support.mjs";

describe("cookies another page sets for 127.0.0.1", () => {
  const session = journeySession({ name: "cookies", page: false });
  let otherServer;
  let otherOrigin;
  const cookieHeaders = [];

  before(async () => {
    otherServer = createServer((request, response) => {
      response.writeHead(200, {
        "Content-Type": "text/html; charset=utf-8",
        "Set-Cookie": ["one", "two", "three"].map((name) => `${name}=${"x".repeat(4000)}; Path=/`),
      });
      response.end("<!doctype html><title>Another program</title><p>Another program's page</p>");
    });
    await new Promise((resolve) => otherServer.listen(0, "127.0.0.1", resolve));
    otherOrigin = `http://127.0.0.1:${otherServer.address().port}`;
  });

  after(() => new Promise((resolve) => (otherServer ? otherServer.close(resolve) : resolve())));

  it("leaves the shell's page loading and running a command", async () => {
    const other = await session.context.newPage();
    await other.goto(otherOrigin + "/");
    assert.equal((await session.context.cookies("http://127.0.0.1/")).length, 3);
    await other.close();

    const own = await session.openPage({
      onRequest: (request) => {
        if (request.url().startsWith(session.shell.origin)) {
          request.allHeaders().then((headers) => cookieHeaders.push(headers.cookie ?? ""));
        }
      },
    });
    assert.ok(await own.locator(".app-shell").isVisible());
    const projects = await pageInvoke(own, "create_track_project", { name: "With cookies around" });
    assert.deepEqual(
      projects.map((project) => project.name),
      ["With cookies around"],
    );
    // The page's requests did carry the 12 KB header to the shell.
    assert.ok(
      cookieHeaders.some((header) => header.length > 12_000),
      `cookie headers seen: ${cookieHeaders.map((header) => header.length).join(", ")}`,
    );
  });
});
